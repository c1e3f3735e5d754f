#pragma once
// How much FFmpeg's libraries print on standard error by themselves. The programs report
// failures in their own words; the libraries' progress and statistics lines (an encoder's
// summary of every movie, a decoder's notes on a stream) would bury them.
namespace wexaMedia {

// From now on FFmpeg prints its errors only (for the whole process).
void limitFFmpegLogToErrors();

} // namespace wexaMedia
