// The end of the program that File Quit asks for, behind a replaceable function as the
// questions to the user are: start-up installs the process's own exit, tests install one
// that stops the code under test where the process would have ended.
#pragma once

namespace sketra {

using ExitHandler = void (*)(int status);
extern ExitHandler exit_handler;  // null: the program is only marked as ended (`quitrequested`)

// Ends the program with `status`: standard output is flushed, `quitrequested` set and the
// handler called; with the real handler nothing after this call runs.
void end_program(int status);

void reset_ending();  // no handler (tests)

}  // namespace sketra
