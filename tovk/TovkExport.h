/* Marks the names that libtovk exports; everything else in the library is hidden. */
#ifndef TOVK_EXPORT_H
#define TOVK_EXPORT_H

#if defined(TOVK_BUILDING_LIBRARY)
#define TOVK_API __attribute__((visibility("default")))
#else
#define TOVK_API
#endif

#endif
