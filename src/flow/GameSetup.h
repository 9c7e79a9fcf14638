#pragma once
// What the game sets up once per engine, before its first scene: the build's scene list (0
// "Splash", 1 "Home", 2 "Loading", 3 "Essential") and the content's scene files as the source of
// every scene.
void ConfigureGame();
