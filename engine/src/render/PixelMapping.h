#pragma once
// Design space (units, origin bottom-left, y up) to surface pixels (origin top-left, y down), as the
// director lays the design screen into the window.
#include <cmath>

#include "engine/Director.h"
#include "engine/Geometry.h"

namespace engine::render_detail {

struct PixelMapping {
    float scale = 1;
    float originX = 0, originY = 0;  // the design screen's top-left corner in pixels
    float designHeight = 0;

    Transform toPixels() const { return {scale, 0, 0, -scale, originX, originY + designHeight * scale}; }

    static PixelMapping fromDirector() {
        const Director& d = Director::get();
        Rect vp = d.getViewport();
        return {d.getScaleX(), vp.origin.x, vp.origin.y, d.getDesignSize().height};
    }
    // One design unit a pixel, the design origin at the surface's bottom-left corner.
    static PixelMapping identity(float surfaceHeight) { return {1, 0, 0, surfaceHeight}; }
};

// A pixel rectangle, half-open: [x0, x1) x [y0, y1).
struct PixelRect {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool empty() const { return x1 <= x0 || y1 <= y0; }
    PixelRect intersect(const PixelRect& o) const {
        PixelRect r{x0 > o.x0 ? x0 : o.x0, y0 > o.y0 ? y0 : o.y0, x1 < o.x1 ? x1 : o.x1,
                    y1 < o.y1 ? y1 : o.y1};
        if (r.empty()) r = PixelRect{r.x0, r.y0, r.x0, r.y0};
        return r;
    }
    // The pixels whose centres lie inside a design rectangle.
    static PixelRect fromDesign(const Rect& r, const PixelMapping& m) {
        float px0 = m.originX + r.minX() * m.scale, px1 = m.originX + r.maxX() * m.scale;
        float py0 = m.originY + (m.designHeight - r.maxY()) * m.scale;
        float py1 = m.originY + (m.designHeight - r.minY()) * m.scale;
        return PixelRect{int(std::ceil(px0 - 0.5f)), int(std::ceil(py0 - 0.5f)), int(std::ceil(px1 - 0.5f)),
                         int(std::ceil(py1 - 0.5f))};
    }
};

}  // namespace engine::render_detail
