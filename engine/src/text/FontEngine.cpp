#include "engine/FontEngine.h"

#include "engine/Log.h"

namespace engine {
namespace {
// Stands in until a host installs a real font engine: text labels stay empty, with one warning.
class NoFontEngine : public FontEngine {
  public:
    Image render(const std::string& text, const TextStyle&) override {
        if (!warned_ && !text.empty()) {
            warned_ = true;
            log("Text: no font engine installed; text labels stay empty");
        }
        return Image{};
    }

  private:
    bool warned_ = false;
};

FontEngine* installed = nullptr;
}  // namespace

FontEngine& fontEngine() {
    static NoFontEngine none;
    return installed ? *installed : none;
}

void setFontEngine(FontEngine* engine) {
    installed = engine;
}

}  // namespace engine
