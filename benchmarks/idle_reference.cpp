// The floor under the game's idle figure: an empty 800 x 600 AllegroGL window,
// set up as the game sets up its own, that does nothing but rest(10).
#include <allegro.h>
#include <alleggl.h>

int main() {
    if (allegro_init() != 0) return 1;
    install_allegro_gl();
    allegro_gl_set(AGL_DOUBLEBUFFER, 1);
    allegro_gl_set(AGL_COLOR_DEPTH, 32);
    allegro_gl_set(AGL_WINDOWED, 1);
    allegro_gl_set(AGL_SUGGEST, AGL_COLOR_DEPTH | AGL_DOUBLEBUFFER | AGL_WINDOWED);
    set_color_depth(32);
    set_window_title("Tumblast");
    if (set_gfx_mode(GFX_OPENGL, 800, 600, 0, 0) != 0) return 1;
    install_timer();
    install_keyboard();
    while (!key[KEY_ESC]) rest(10);
    return 0;
}
END_OF_MAIN()
