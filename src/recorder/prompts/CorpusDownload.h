#pragma once

#include "WebEndpoint.h"

#include <QString>

class IUserPrompts;
struct RecordConfig;

// Fetching a speaker's prompt corpus with a vendor code: the project-information call stores the
// prompt files under corpusFolder/<project>/<uid> and applies the settings it carries, and the
// operator is told the outcome. GUI thread; blocks for one exchange.
class CorpusDownload
{
public:
    static constexpr const char* kPhoneId = "Uoej-91837449";

    CorpusDownload(WebEndpoint fileService, IUserPrompts& prompts, QString uid);

    // True when the corpus was stored; the operator has seen the outcome either way.
    bool run(const QString& vendorCode, RecordConfig& config, const QString& corpusFolder);

    static QString failureText(const QString& error);

private:
    WebEndpoint m_endpoint;
    IUserPrompts& m_prompts;
    QString m_uid;
};
