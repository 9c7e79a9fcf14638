#pragma once
// Which layers meet: 32 rows of layer bits, shared by contacts, triggers and wheels. A fresh
// engine starts from the game's settings file, read on first use.
#include <cstdint>
#include <string>

namespace trayek {

class LayerCollisionMatrix {
public:
    static bool Meet(int a, int b) {
        Ensure();
        return (rows_[a & 31] >> (b & 31)) & 1u;
    }
    static uint32_t Row(int layer) {
        Ensure();
        return rows_[layer & 31];
    }
    static void Set(int a, int b, bool meet);
    static void Reset();  // every layer meets every layer
    static bool Load(const std::string& path);
    // Bumped on every change, so the world can drop pairs that no longer meet.
    static uint64_t Revision() { return revision_; }
    static std::string DefaultPath();

private:
    friend void ResetLayerCollisionMatrix();
    static void Ensure() {
        if (!loaded_) LoadDefault();
    }
    static void LoadDefault();
    static inline uint32_t rows_[32] = {};
    static inline bool loaded_ = false;
    static inline uint64_t revision_ = 1;
};

}  // namespace trayek
