// Plane-geometry helpers; angles are compass bearings in degrees (0 up, 90 right).
#pragma once

namespace sketra {

double posof(double v);      // absolute value
double degreesof(double r);  // radians to degrees
double radiansof(double d);  // degrees to radians
double distanceof(double x1, double y1, double x2, double y2);
double distanceof3d(double x1, double y1, double z1, double x2, double y2, double z2);
double angleof(double x1, double y1, double x2, double y2);  // bearing from 1 to 2, [-180, 180]
double yofx(double x1, double y1, double x2, double y2, double x);  // y of the line at x
double xofy(double x1, double y1, double x2, double y2, double y);  // x of the line at y

}  // namespace sketra
