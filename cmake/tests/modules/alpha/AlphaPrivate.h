/*
 * Supplies the 1 that alpha's registration stores in its global.
 */
#pragma once
inline int alphaPrivate() { return 1; }
