#include "ExitDialog.h"

#include <SDL.h>

#include "engine/Log.h"

bool confirmExit() {
    const SDL_MessageBoxButtonData buttons[] = {
        {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, 0, "取消"},
        {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, 1, "退出"},
    };
    SDL_MessageBoxData box{};
    box.flags = SDL_MESSAGEBOX_INFORMATION;
    box.window = SDL_GetKeyboardFocus();
    box.title = "Afterbell";
    box.message = "确定要退出游戏吗？";
    box.numbuttons = 2;
    box.buttons = buttons;
    int chosen = -1;
    if (SDL_ShowMessageBox(&box, &chosen) != 0) {
        engine::log("exit dialog: cannot be shown (%s); ending the game", SDL_GetError());
        return true;
    }
    return chosen == 1;
}
