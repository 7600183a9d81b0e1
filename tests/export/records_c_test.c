/* The boundary headers are C: this file compiles them as C, which also proves every layout assertion in C. */
#include <qpe/exports.h>

size_t qpeRecordSizesSeenFromC(void)
{
    return sizeof(QPEFormatInitInfoA) + sizeof(QPEJobInfo) + sizeof(QPEHostRecord144bA) + sizeof(QPEHostRecord96);
}
