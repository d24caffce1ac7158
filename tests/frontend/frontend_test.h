#pragma once
#include "support/menu_screen_test.h"

namespace tumblast::test {

// The front end's screens are menus.
using FrontendTest = MenuScreenTest;

}  // namespace tumblast::test
