// The fixture of the pass, selection and save tests: every module at its start values and
// the built-in layers; drawings come from the test drawing builder.
#pragma once

#include "base/view.h"
#include "engine/pass.h"
#include "engine/spider.h"
#include "export/export.h"
#include "model/items.h"
#include "model/layers.h"
#include "render/render.h"
#include "support/drawing.h"

namespace sketra::test {

class PassTest : public DrawingTest {};

}  // namespace sketra::test
