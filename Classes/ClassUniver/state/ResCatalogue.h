#pragma once
// The catalogue of pictures preloaded before each screen: fifteen named lists, and for each routable scene
// the lists the loading screen appends, in order. The loading screen and time mode both read it here.
#include <cstddef>
#include <string>
#include <vector>

// The fifteen list names, for the classes that offer one append operation per list (the loading screen
// and time mode): `RES_CATALOGUE_LISTS(X)` expands X(name) for each, in catalogue order.
#define RES_CATALOGUE_LISTS(X) \
    X(mainLayerRes) \
    X(noteLayerRes) \
    X(chioceLayerRes) \
    X(ScroLayerRes) \
    X(propsWaitRes) \
    X(commonRes) \
    X(rollCallRes) \
    X(openBookRes) \
    X(cutHireRes) \
    X(guessNumberRes) \
    X(jumpHouseRes) \
    X(pickFruitRes) \
    X(blowBubblesRes) \
    X(catchFishRes) \
    X(timeModeRes)

// Declares the append operations inside a class.
#define RES_CATALOGUE_DECLARE_LIST(Name) void Name();

struct ResList {
    const char* name;
    const char* const* names;
    std::size_t count;
};

class ResCatalogue {
public:
    static const std::vector<ResList>& lists();
    // Null for an unknown list name.
    static const ResList* list(const std::string& name);
    // Appends the list's names, in order, to target; nothing for an unknown name.
    static void append(const std::string& listName, std::vector<std::string>& target);
    // The list names the loading screen appends for a scene (99..108), in order; empty for any other number.
    static const std::vector<const char*>& listsForScene(int scene);
    static void appendForScene(int scene, std::vector<std::string>& target);
};
