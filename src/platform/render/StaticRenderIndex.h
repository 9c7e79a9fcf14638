#pragma once
// The mesh renderers of still (static) objects, sorted into a grid of ground cells so that a
// camera's view visits only the cells it touches: a city's buildings, trees and lamps cost
// nothing in a frame unless they are in view. Cells of 32 m are grouped in blocks of 8 × 8;
// a block and a cell each keep the box of what was put in them, so a view rejects a whole block
// or cell with one box test. A renderer goes into the cell of its box's centre.
//
// The boxes only grow while a cell holds something: a renderer switched off leaves the box as it
// was (a little too large is harmless), and a renderer whose mesh grows while it is out of view
// is found again once its cell is in view (its own box is what decides, and it widens its cell).
#include "platform/physics/Bounds.h"
#include "platform/render/CameraViewCheck.h"

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

namespace trayek {

class MeshRenderer;

class StaticRenderIndex {
public:
    static constexpr float kCellSize = 32;
    static constexpr int kBlockCells = 8;  // a block is 8 × 8 cells

    void Add(MeshRenderer& r);
    void Remove(MeshRenderer& r);
    size_t size() const { return count_; }

    // Calls f(renderer) for each renderer in a cell that touches at least one of the views. The
    // caller still tests the renderer's own box; f returns that box so the cell can widen.
    template <typename F>
    void ForEachCandidate(const CameraViewCheck* views, size_t viewCount, F&& f) {
        for (const std::unique_ptr<Block>& block : blocks_) {
            if (!block->count || !Touches(block->box, views, viewCount)) continue;
            for (Cell& cell : block->cells) {
                if (cell.items.empty() || !Touches(cell.box, views, viewCount)) continue;
                // f may not add or remove renderers of the index; the render world defers those.
                for (MeshRenderer* r : cell.items) {
                    const Bounds box = f(*r);
                    if (!Inside(cell.box, box)) {
                        cell.box.Encapsulate(box);
                        block->box.Encapsulate(cell.box);
                    }
                }
            }
        }
    }

private:
    struct Cell {
        std::vector<MeshRenderer*> items;
        Bounds box;
    };
    struct Block {
        int bx = 0, bz = 0;
        int count = 0;
        Bounds box;
        Cell cells[kBlockCells * kBlockCells];
    };
    static bool Touches(const Bounds& box, const CameraViewCheck* views, size_t n) {
        for (size_t i = 0; i < n; ++i)
            if (views[i].InFrustum(box)) return true;
        return false;
    }
    static bool Inside(const Bounds& outer, const Bounds& inner);

    std::vector<std::unique_ptr<Block>> blocks_;
    std::unordered_map<int64_t, int> blockOf_;  // (bx, bz) packed -> index in blocks_
    size_t count_ = 0;
};

}  // namespace trayek
