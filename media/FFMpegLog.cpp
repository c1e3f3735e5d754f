/*
 * Lowers FFmpeg's process-wide log level so only errors print.
 */
#include "media/FFMpegLog.h"

extern "C" {
#include <libavutil/log.h>
}

namespace wexaMedia {

void limitFFmpegLogToErrors() {
    av_log_set_level(AV_LOG_ERROR);
}

} // namespace wexaMedia
