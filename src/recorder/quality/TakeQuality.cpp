/*
 * Hands each per-take check to its own helper; the verdict and the speech-span estimate share
 * m_wave, so running quality before speechSpan on one path lets the span read the file once.
 */
#include "TakeQuality.h"

#include "WaveReader.h"

// m_wave is declared before m_verdict, so it already exists when the verdict takes it.
TakeQuality::TakeQuality(const RecordConfig& parameters)
    : m_verdict(parameters, m_wave), m_vad(parameters)
{
}

std::optional<std::uint32_t> TakeQuality::frameCount(const QString& path)
{
    QString message;
    return WaveReader::frameCountOfFile(path, message);
}

bool TakeQuality::quality(const QString& path, std::optional<std::pair<float, float>> snrRange,
                          QString& verdict)
{
    return m_verdict.checkTake(path, verdict, snrRange);
}

SpeechEndpoints::Span TakeQuality::speechSpan(const QString& path)
{
    return SpeechEndpoints::estimateFile(path, m_wave);
}

bool TakeQuality::vad(const QString& path, QString& message)
{
    return m_vad.checkSegmentation(path, message);
}
