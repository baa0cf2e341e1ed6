/*
 * Recognises picture names by suffix alone, without opening the file.
 */
#include "image/picture_file.h"

#include "base/file_suffix.h"

// Message text; keep it matching the suffixes isPictureName accepts.
const char* const PICTURE_SUFFIXES = "\".tga\", \".png\" or \".ppm\"";

bool isPictureName(const char* name) {
    return endsWith(name, ".tga") || endsWith(name, ".png") || endsWith(name, ".ppm");
}
