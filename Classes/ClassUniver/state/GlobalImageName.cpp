/*
 * Builds a picture's file name: key "start" gives "TP_start.png".
 */
#include "Global.h"

std::string Global::rimageName(const std::string& key) {
    return "TP_" + key + ".png";
}
