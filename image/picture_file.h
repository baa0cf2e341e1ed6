#pragma once
// The picture files the programs write, chosen by the name's suffix
// (case-sensitive): ".tga" (Image::SaveTGA), ".png" (WritePNG) or ".ppm"
// (Image::SavePPM).

// True for a name ending in one of the three suffixes.
bool isPictureName(const char* name);

// The three suffixes, for messages: "\".tga\", \".png\" or \".ppm\"".
extern const char* const PICTURE_SUFFIXES;
