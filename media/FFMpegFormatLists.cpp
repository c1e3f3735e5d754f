/*
 * Walks FFmpeg's registered muxers and codecs to list the output containers and the encoders of
 * one media kind, each list sorted by name with repeated names dropped; encoderLongName looks one
 * encoder up by its name.
 */
#include "media/FFMpegFormatLists.h"

#include "media/FFMpegResources.h"

#include <algorithm>

namespace wexaMedia {

std::vector<OutputFormatName> outputFormatNames() {
    std::vector<OutputFormatName> names;
    void* iterator = nullptr;
    while (const AVOutputFormat* format = av_muxer_iterate(&iterator)) {
        if (!format->name)
            continue;
        // A muxer without a long name gets an empty one, so every entry has a string to show.
        names.push_back({format->name, format->long_name ? format->long_name : ""});
    }
    std::sort(names.begin(), names.end(),
              [](const OutputFormatName& a, const OutputFormatName& b) { return a.shortName < b.shortName; });
    // std::unique keeps the first entry of each run of equal short names, so after the sort a name
    // that several muxers share appears once.
    names.erase(
        std::unique(names.begin(), names.end(),
                    [](const OutputFormatName& a, const OutputFormatName& b) { return a.shortName == b.shortName; }),
        names.end());
    return names;
}

std::vector<std::string> encoderNames(bool video) {
    const AVMediaType kind = video ? AVMEDIA_TYPE_VIDEO : AVMEDIA_TYPE_AUDIO;
    std::vector<std::string> names;
    void* iterator = nullptr;
    while (const AVCodec* codec = av_codec_iterate(&iterator)) {
        if (codec->type == kind && av_codec_is_encoder(codec) && codec->name)
            names.emplace_back(codec->name);
    }
    std::sort(names.begin(), names.end());
    names.erase(std::unique(names.begin(), names.end()), names.end());
    return names;
}

std::string encoderLongName(const std::string& name) {
    const AVCodec* codec = avcodec_find_encoder_by_name(name.c_str());
    return codec && codec->long_name ? codec->long_name : std::string();
}

} // namespace wexaMedia
