#pragma once
// The whole-game benchmark: the Jakarta driving scene run headless at a graphics quality, with the
// traffic the game spawns there, measured per 60 Hz frame and split into logic, physics,
// occlusion/level of detail and render submission; and the occlusion pass alone over many
// renderers. Used by bench/game_bench.cpp and by `trayek --bench`.
#include <string>
#include <vector>

struct GameFrameCost {
    int quality = 0;
    int frames = 0;
    double frameUs = 0;  // everything below, per frame
    double logicUs = 0;
    double physicsUs = 0;
    double occlusionUs = 0;
    double renderUs = 0;        // the render state's end of frame and the main camera's draw walk
    double realTimeFactor = 0;  // game seconds per wall-clock second
    int renderers = 0;
    int drawnMeshes = 0;  // meshes the main camera's walk hands to the renderer, last frame
    int aiCars = 0;
    int indexed = 0;  // renderers in the render world's static grid
    int moving = 0;   // renderers walked every frame
};

// A frame of a plain city of still blocks (one box renderer and one box collider each, 20 m
// apart) with a car driving through it and a camera on the car that sees 200 m ahead.
struct CityFrameCost {
    int blocks = 0;
    bool still = true;   // the blocks are marked static
    double frameUs = 0;  // a whole engine frame and the camera's draw walk
    double physicsUs = 0;
    double renderUs = 0;
    int drawn = 0;  // meshes the camera's walk hands to the renderer, last frame
};

class GameBenchmark {
public:
    // Loads the driving scene with Jakarta, puts the demo drive on the bus, lets the traffic fill
    // in for 20 game-seconds, then measures `frames` frames.
    static GameFrameCost MeasureJakarta(int quality, int frames);
    // Mean milliseconds of one occlusion pass over `renderers` tagged boxes, a tenth of them in view;
    // still: the boxes are marked static, as the city's props are.
    static double MeasureOcclusionPass(int renderers, int passes, bool still = true);
    // A city of `side` × `side` blocks, measured over `frames` frames.
    static CityFrameCost MeasureCity(int side, bool still, int frames);
    // The README's table: the three qualities, the pass over 1 000, 10 000 and 100 000 renderers,
    // and the plain city at one and four times the area, with its blocks marked static or not.
    static std::string Table(int frames);
};
