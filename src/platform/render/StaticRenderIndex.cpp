/*
 * Files renderers into grid cells and takes them out again in constant time on average. Each
 * renderer carries its own block, cell and index, which Add writes and Remove uses instead of
 * searching, so these must match the cell's list at all times.
 */
#include "platform/render/StaticRenderIndex.h"

#include "platform/render/MeshRenderer.h"

#include <cmath>

namespace trayek {

bool StaticRenderIndex::Inside(const Bounds& outer, const Bounds& inner) {
    const glm::vec3 a0 = outer.min(), a1 = outer.max(), b0 = inner.min(), b1 = inner.max();
    return b0.x >= a0.x && b0.y >= a0.y && b0.z >= a0.z && b1.x <= a1.x && b1.y <= a1.y && b1.z <= a1.z;
}

void StaticRenderIndex::Add(MeshRenderer& r) {
    Renderer::GridPlace& place = r.gridPlace();
    if (place.block >= 0) return;
    const Bounds box = r.bounds();
    const int cx = int(std::floor(box.center.x / kCellSize)), cz = int(std::floor(box.center.z / kCellSize));
    // Division that rounds down for negative cells too: cell -8 gives block -1 and cell -9 gives
    // block -2, where plain division would give -1 for both.
    const int bx = cx >= 0 ? cx / kBlockCells : -((-cx - 1) / kBlockCells) - 1;
    const int bz = cz >= 0 ? cz / kBlockCells : -((-cz - 1) / kBlockCells) - 1;
    // The unsigned cast stops a negative bz from spreading its sign bits over bx.
    const int64_t key = (int64_t(bx) << 32) ^ int64_t(uint32_t(bz));
    auto [it, made] = blockOf_.try_emplace(key, int(blocks_.size()));
    if (made) {
        blocks_.push_back(std::make_unique<Block>());
        blocks_.back()->bx = bx;
        blocks_.back()->bz = bz;
    }
    Block& block = *blocks_[size_t(it->second)];
    const int cell = (cz - bz * kBlockCells) * kBlockCells + (cx - bx * kBlockCells);
    Cell& c = block.cells[cell];
    if (c.items.empty())
        c.box = box;
    else
        c.box.Encapsulate(box);
    if (block.count == 0)
        block.box = c.box;
    else
        block.box.Encapsulate(c.box);
    place = {it->second, cell, int(c.items.size())};
    c.items.push_back(&r);
    ++block.count;
    ++count_;
}

void StaticRenderIndex::Remove(MeshRenderer& r) {
    Renderer::GridPlace& place = r.gridPlace();
    if (place.block < 0) return;
    Block& block = *blocks_[size_t(place.block)];
    Cell& c = block.cells[place.cell];
    // The last item fills the gap, so its stored index must follow. The removed place is cleared
    // at the end because r may itself be that last item.
    MeshRenderer* last = c.items.back();
    c.items[size_t(place.index)] = last;
    last->gridPlace().index = place.index;
    c.items.pop_back();
    --block.count;
    --count_;
    place = {};
}

}  // namespace trayek
