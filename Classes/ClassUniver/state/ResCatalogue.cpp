/*
 * Resolves list names to picture names, and scene numbers to list names, against the data from
 * lists(). appendForScene chains both steps: listsForScene gives the order, append copies each
 * list's names to the end of the target. Nothing is cleared or checked for duplicates, so a second
 * call on the same target adds the names again.
 */
#include "ResCatalogue.h"

#include <map>

const ResList* ResCatalogue::list(const std::string& name) {
    for (const ResList& l : lists())
        if (name == l.name) return &l;
    return nullptr;
}

// An unknown name is skipped without a message, so a misspelled entry in the scene table shows up
// only as missing pictures.
void ResCatalogue::append(const std::string& listName, std::vector<std::string>& target) {
    if (const ResList* l = list(listName)) target.insert(target.end(), l->names, l->names + l->count);
}

const std::vector<const char*>& ResCatalogue::listsForScene(int scene) {
    // Every game also loads the title, props and result pictures, so its overlays and the way back to the
    // menus need no further loading.
    static const std::map<int, std::vector<const char*>> table = {
        {99, {"mainLayerRes", "noteLayerRes"}},
        {100, {"chioceLayerRes", "mainLayerRes", "ScroLayerRes", "propsWaitRes"}},
        {101, {"rollCallRes", "commonRes", "mainLayerRes", "propsWaitRes", "ScroLayerRes"}},
        {102, {"openBookRes", "mainLayerRes", "commonRes", "propsWaitRes", "ScroLayerRes"}},
        {103, {"mainLayerRes", "cutHireRes", "commonRes", "propsWaitRes", "ScroLayerRes"}},
        {104, {"guessNumberRes", "commonRes", "mainLayerRes", "propsWaitRes", "ScroLayerRes"}},
        {105, {"jumpHouseRes", "commonRes", "mainLayerRes", "propsWaitRes", "ScroLayerRes"}},
        {106, {"mainLayerRes", "pickFruitRes", "commonRes", "propsWaitRes", "ScroLayerRes"}},
        {107, {"blowBubblesRes", "commonRes", "mainLayerRes", "propsWaitRes", "ScroLayerRes"}},
        {108, {"catchFishRes", "commonRes", "mainLayerRes", "propsWaitRes", "ScroLayerRes"}},
    };
    // An unknown scene must still return a reference that outlives the call, hence a static empty
    // vector.
    static const std::vector<const char*> none;
    auto it = table.find(scene);
    return it == table.end() ? none : it->second;
}

void ResCatalogue::appendForScene(int scene, std::vector<std::string>& target) {
    for (const char* name : listsForScene(scene)) append(name, target);
}
