#pragma once
// Facts about a sound file that the engine needs without decoding it: the length of a WAV file from
// its header.
#include <string>

namespace trayek {

class AudioClip {
public:
    // Seconds of sound in a RIFF/WAVE file; 0 when the file cannot be read or is not a WAV file.
    static float ReadLength(const std::string& path);
};

}  // namespace trayek
