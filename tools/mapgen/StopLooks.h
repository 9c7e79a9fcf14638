#pragma once
// What tells a driver where a stop or a terminal is: the bay painted on the road, name boards
// that stand across the pavement facing the traffic on its way in (seen from 100 m), a name band
// along the shelter's roof or the terminal hall, and the pictures of those boards, painted from
// the description's names.
#include <glm/glm.hpp>
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace mapgen {

class StopLooks {
public:
    using ojson = nlohmann::ordered_json;

    // Where a stop's name board stands, in metres: how far before the middle of the bay along the
    // travel, and across the pavement from the kerb its inner and its outer end.
    struct BoardPlace {
        float before, inner, outer;
    };
    static BoardPlace StopBoard();

    // The picture of a place's name boards: "textures/signs/<City>-<Place>.png".
    static std::string SignTexture(const std::string& city, const std::string& place);
    // The picture of a board's glowing lettering (clear but for the letters and the rim) beside
    // the board's picture `sign`: "<City>-<Place>-glow.png".
    static std::string GlowTexture(const std::string& sign);

    // The stop's bay, board and roof band, as children of the stop object `stop` (its frame: x
    // against the travel, y away from the road, z up). `back` is how far the shelter's back wall
    // stands from the kerb, `kerb` the pavement's height.
    static void AddStop(ojson& objects, const std::string& stop, const std::string& texture, float laneWidth,
                        float kerb, float back);
    // The terminal's board and the name band on its hall, as children of `terminal` (its frame: x
    // to the road, y up, z along the travel); `pavement` is the pavement's width before the hall.
    static void AddTerminal(ojson& objects, const std::string& terminal, const std::string& texture,
                            float kerb, float pavement);

    // Paints the boards of every stop and terminal of `description` into content/textures/signs
    // (the content folder's, as Content::Path gives it). False, with a line in `errors`, when the
    // font cannot be read or a picture cannot be written.
    static bool PaintSigns(const nlohmann::json& description, std::vector<std::string>& errors);
    // One board's picture: a smaller first line over the name, white on the boards' blue. Pixels
    // RGBA, top row first; false when the font cannot be read. `glow`, when given, gets the
    // lettering's glow layer: white, opaque where the letters and the rim are.
    static bool Paint(const std::string& caption, const std::string& name, int width, int height,
                      std::vector<unsigned char>& rgba, std::string& error,
                      std::vector<unsigned char>* glow = nullptr);
};

}  // namespace mapgen
