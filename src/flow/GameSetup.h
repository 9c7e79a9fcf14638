#pragma once
// What the game sets up once per engine, before its first scene: the build's scene list
// (SceneNames::BuildList) and the content's scene files as the source of every scene.
#include "platform/data/ContentSceneLoader.h"

void ConfigureGame();
// The loader ConfigureGame sets: the content's scenes and city maps.
trayek::ContentSceneLoader& GameSceneLoader();
