/*
 * Supplies the 7 by which beta multiplies alpha's registered value.
 */
#pragma once
inline int alphaCells() { return 7; }
