// The screens that wait for a press, and the idle main menu, each shown on the
// real clock: "start NAME" once the screen has settled, "end NAME" the given
// seconds later; then it reads a line from its standard input (end of input
// serves), the quit request ends the screen and the next one follows.
// waiting_screens_cpu.sh reads the threads' CPU time between the two lines,
// and answers each "end" once it has, so that the last reading does not race
// the program's exit.
#include <allegro.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <iostream>
#include <string>
#include <thread>

#include "framework/fade.h"
#include "framework/game.h"
#include "framework/quit_request.h"
#include "framework/sound_mixer.h"
#include "frontend/main_menu.h"
#include "match/battle_match.h"
#include "match/key_control.h"
#include "match/player.h"
#include "match/target_board.h"
#include "match/target_match.h"
#include "menu/menu.h"

using namespace tumblast;

namespace {

double seconds = 10;

void timed(const char* name, const std::function<void()>& screen) {
    std::thread watch([name] {
        // The fade and the entrance are over well within this.
        std::this_thread::sleep_for(std::chrono::seconds(3));
        std::printf("start %s\n", name);
        std::fflush(stdout);
        std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
        std::printf("end %s\n", name);
        std::fflush(stdout);
        std::string line;
        std::getline(std::cin, line);
        requestQuit();
    });
    screen();
    watch.join();
    clearQuitRequest();
}

// Players whose switch nobody presses.
Player* newPlayer(const char* name, float r, float g, float b) { return new Player(name, r, g, b, 1, new KeyControl(KEY_SPACE)); }

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1) seconds = std::atof(argv[1]);
    initGame();
    initSound();
    soundMixer = new SoundMixer();
    fadeClearColor(55 / 255.0f, 157 / 255.0f, 1, 1, 30);
    soundMixer->playMusic(MUS_MENU, true, 0.4f);

    MainMenu* menu = new MainMenu();
    timed("main_menu", [menu] { menu->showUntilResult(); });
    delete menu;

    Player* battlers[2] = {newPlayer("Red", 1, 0, 0), newPlayer("Yellow", 1, 1, 0)};
    BattleMatch* battle = new BattleMatch(battlers, 2, 3);
    battlers[0]->wins = 1;
    timed("round_result", [battle] {
        Menu* screen = battle->makeRoundResult(1, battle->players[0]);
        battle->waitForPlayers(screen, false);
        delete screen;
    });
    timed("final_standings", [battle] {
        Menu* screen = battle->makeFinalStandings(3);
        battle->waitForPlayers(screen, false);
        delete screen;
    });
    delete battle;

    Player* shooter[1] = {newPlayer("Red", 1, 0, 0)};
    TargetMatch* target = new TargetMatch(shooter, 30, 4);
    timed("target_result", [target] {
        Menu* screen = target->makeResults();
        target->waitForPlayers(screen, true);
        delete screen;
    });
    delete target;

    delete soundMixer;
    soundMixer = nullptr;
    shutdownSound();
    return 0;
}
END_OF_MAIN()
