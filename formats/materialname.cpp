#include "materialname.h"

#include "names.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <locale>
#include <sstream>

std::string materialNameOf(const std::string& texture, const std::optional<TextureAnimation>& animation)
{
    if (!animation)
        return texture;
    // The numbers as the PIE writer prints them: general notation, 6 significant digits.
    std::ostringstream name;
    name.imbue(std::locale::classic());
    name << texture << " anim " << animation->frames << ' ' << animation->playbackRate << ' ' << animation->frameWidth
         << ' ' << animation->frameHeight;
    return name.str();
}

namespace {

// The rest after the texture name: "anim FRAMES RATE WIDTH HEIGHT".
std::optional<TextureAnimation> animationOf(const std::string& rest)
{
    std::istringstream words(rest);
    words.imbue(std::locale::classic());
    std::string word;
    TextureAnimation animation;
    // Read as signed, so that a minus sign is refused rather than wrapped around.
    long long frames = 0;
    long long rate = 0;
    if (!(words >> word >> frames >> rate >> animation.frameWidth >> animation.frameHeight) || word != "anim" ||
        frames < 0 || frames > UINT32_MAX || rate < 0 || rate > UINT32_MAX)
        return std::nullopt;
    words >> std::ws;
    if (!words.eof())
        return std::nullopt;
    animation.frames = static_cast<std::uint32_t>(frames);
    animation.playbackRate = static_cast<std::uint32_t>(rate);
    return animation;
}

std::optional<MaterialNameMeaning> animationMeaning(const std::string& stem)
{
    const std::size_t space = stem.find(' ');
    if (space != std::string::npos) {
        if (const auto animation = animationOf(stem.substr(space + 1)))
            return MaterialNameMeaning{stem.substr(0, space), animation};
        return std::nullopt;
    }
    // Page names hold underscores of their own ("page-3_tcmask.png"), so the animation starts
    // at the last "_anim_".
    const std::size_t marker = stem.rfind("_anim_");
    if (marker == std::string::npos || marker == 0)
        return std::nullopt;
    std::string rest = stem.substr(marker + 1);
    std::replace(rest.begin(), rest.end(), '_', ' ');
    if (const auto animation = animationOf(rest))
        return MaterialNameMeaning{stem.substr(0, marker), animation};
    return std::nullopt;
}

} // namespace

MaterialNameMeaning materialNameMeaning(const std::string& name)
{
    // A frame size of three decimals ("0.125") looks like a copy number, and an editor replaces
    // a trailing number rather than adding one to it: a name that spells an animation as it
    // stands is taken as it stands.
    if (const auto whole = animationMeaning(name))
        return *whole;
    const std::string stem = withoutCopySuffix(name);
    if (const auto copied = animationMeaning(stem))
        return *copied;
    return {stem, std::nullopt};
}

bool isPageName(const std::string& name)
{
    const std::size_t dot = name.find_last_of('.');
    if (name.empty() || !isValidName(name) || dot == std::string::npos || dot == 0 || dot + 1 == name.size())
        return false;
    return std::all_of(name.begin() + static_cast<std::ptrdiff_t>(dot) + 1, name.end(),
                       [](unsigned char c) { return std::isalpha(c); });
}
