#pragma once

/* The driver library's C contract: one audio driver at a time, its buffers described in the
 * exported record asioDriverInfo, and a callback variable called once per filled buffer half.
 * Both programs reach audio hardware only through these functions.
 *
 * Threading: every function is called from one thread (the GUI thread); cbDealBuffer is called on
 * the library's own thread between Start and the return of Stop. */

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

enum
{
    ASIODLL_MAX_ENTRIES = 64,
    ASIODLL_NAME_BYTES = 32
};

/* Sample types a driver reports per channel. */
enum AsioSampleType
{
    ASIOSTInt16MSB = 0,
    ASIOSTInt24MSB = 1,
    ASIOSTInt32MSB = 2,
    ASIOSTFloat32MSB = 3,
    ASIOSTFloat64MSB = 4,
    ASIOSTInt32MSB16 = 8,
    ASIOSTInt32MSB18 = 9,
    ASIOSTInt32MSB20 = 10,
    ASIOSTInt32MSB24 = 11,
    ASIOSTInt16LSB = 16,
    ASIOSTInt24LSB = 17,
    ASIOSTInt32LSB = 18,
    ASIOSTFloat32LSB = 19,
    ASIOSTFloat64LSB = 20,
    ASIOSTInt32LSB16 = 24,
    ASIOSTInt32LSB18 = 25,
    ASIOSTInt32LSB20 = 26,
    ASIOSTInt32LSB24 = 27,
    ASIOSTDSDInt8LSB1 = 32,
    ASIOSTDSDInt8MSB1 = 33,
    ASIOSTDSDInt8NER8 = 40,
    ASIOSTLastEntry = 41
};

/* One created buffer: input or output, its channel number, and the two halves. */
typedef struct AsioBufferEntry
{
    int32_t isInput;
    int32_t channelNum;
    void* buffers[2];
} AsioBufferEntry;

/* The channel behind a buffer entry, with the same index. */
typedef struct AsioChannelEntry
{
    int32_t channel;
    int32_t isInput;
    int32_t isActive;
    int32_t channelGroup;
    int32_t type; /* enum AsioSampleType */
    char name[ASIODLL_NAME_BYTES];
} AsioChannelEntry;

/* The loaded driver. Filled by LoadDriver; entries 0 to inputBuffers + outputBuffers - 1 are
 * valid, inputs first. */
typedef struct AsioDriverInfo
{
    int32_t asioVersion;
    int32_t driverVersion;
    char name[ASIODLL_NAME_BYTES];
    char errorMessage[124];
    void* sysRef;
    int32_t inputChannels;
    int32_t outputChannels;
    int32_t bufferMinSize;
    int32_t bufferMaxSize;
    int32_t bufferPreferredSize; /* frames per buffer half */
    int32_t bufferGranularity;
    double sampleRate;
    int32_t postOutput;
    int32_t inputLatency;
    int32_t outputLatency;
    int32_t inputBuffers;
    int32_t outputBuffers;
    AsioBufferEntry bufferInfos[ASIODLL_MAX_ENTRIES];
    AsioChannelEntry channelInfos[ASIODLL_MAX_ENTRIES];
    int64_t samplePosition; /* frames delivered since Start */
    int32_t droppedBuffers; /* halves the device could not deliver since Start */
    uint8_t stopped;        /* set to 1 by the recorder after each take has been processed */
} AsioDriverInfo;

/* Called once per filled half: the half index (0 or 1) and the frames per channel in it. */
typedef int32_t (*AsioDealBufferCallback)(int32_t half, int32_t frames);

extern AsioDriverInfo asioDriverInfo;
extern AsioDealBufferCallback cbDealBuffer;

/* Writes up to max names (each at most 32 bytes + NUL) into names[i]; returns the count. */
int32_t GetDriverNames(char** names, int32_t max);
/* 0 when the driver is loaded and its buffers are created; non-zero on failure. */
int32_t LoadDriver(const char* name);
void UnLoadDriver(void);
/* Non-zero when the loaded driver supports the rate. */
uint8_t CanSampleRate(double rate);
/* Non-zero when the rate was set; asioDriverInfo.sampleRate then holds the driver's rate. */
uint8_t SetSampleRate(double rate);
void Start(void);
/* No callback runs after Stop returns. */
void Stop(void);

#ifdef __cplusplus
}
#endif
