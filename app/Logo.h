#pragma once

#include <QPixmap>

// The program's picture: a stack of catalogue cards with a magnifier, drawn in code so that it
// scales to any size.
QPixmap catalogixLogo(int size);
