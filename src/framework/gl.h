#pragma once
// AllegroGL with the X11 names it drags in taken back out of the way.
#include <allegro.h>
#include <alleggl.h>

#undef None
#undef Bool
#undef True
#undef False
#undef Success
#undef Status
#undef Always
