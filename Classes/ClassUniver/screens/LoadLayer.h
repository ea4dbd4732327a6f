#pragma once
// The loading screen that every move between screens goes through. It shows a random pupil's card for at
// least two seconds, preloads the target scene's pictures into the texture cache (one request per list
// entry, duplicates included), then replaces itself with the target under a one-second fade. The target
// is Global's next scene; a number without a screen keeps the loading screen up.
#include <memory>
#include <string>
#include <vector>

#include "ResCatalogue.h"
#include "Screen.h"

namespace engine {
class Node;
class Scene;
class Texture;
}  // namespace engine

class LoadLayer : public Screen<LoadLayer> {
  public:
    static constexpr int kCardCount = 11;

    ~LoadLayer() override;
    bool init() override;

    // Builds the board, the caption with its dots and a random card, drops the unused pictures of earlier
    // screens and schedules beginLoadScene.
    void loadPicOver();
    // One step of the dot cycle: none, one, two, three, none, ...
    void loadingDotAction();
    void beginLoadScene(float dt);
    // Counts one finished request, whether the picture loaded or not.
    void loading_callback(engine::Texture* textureOrNull);
    void laodNextSceneOver();

    // The catalogue's lists, each appending its names to the picture list.
    RES_CATALOGUE_LISTS(RES_CATALOGUE_DECLARE_LIST)

    // The card's picture and its text, for c in 0..10.
    static const char* cardPicture(int c);
    static const char* cardText(int c);

    int getCard() const { return m_card; }
    int getLoadedCount() const { return m_loaded; }
    const std::vector<std::string>& getPictures() const { return m_pictures; }

  private:
    void appendList(const char* listName);
    void releaseUnusedPictures();

    std::vector<std::string> m_pictures;
    int m_loaded = 0;
    int m_card = -1;
    int m_nextScene = 0;
    bool m_switched = false;
    engine::Node* m_caption = nullptr;  // borrowed: a child of the board
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};
