/*
 * Runs one vendor-code corpus fetch and reports its outcome to the operator. run refuses an empty
 * code, has CVenderCorpus exchange project information, which stores files and fills the config,
 * and then decides between success and failure. failureText wraps the error text between a
 * headline and fixed advice.
 */
#include "CorpusDownload.h"

#include "IUserPrompts.h"
#include "RecordConfig.h"
#include "VenderCorpus.h"

CorpusDownload::CorpusDownload(WebEndpoint fileService, IUserPrompts& prompts, QString uid)
    : m_endpoint(std::move(fileService)), m_prompts(prompts), m_uid(std::move(uid))
{
}

bool CorpusDownload::run(const QString& vendorCode, RecordConfig& config,
                         const QString& corpusFolder)
{
    // An empty code returns before any exchange, so config is left as it was.
    if (vendorCode.isEmpty()) {
        m_prompts.inform(
            QStringLiteral("Please Input Vender Code for Download corpus.[请输入供应商码]"));
        return false;
    }
    CVenderCorpus corpus(m_endpoint, m_uid, config.project_no, QString::fromLatin1(kPhoneId),
                         CVenderCorpus::encodeCode(vendorCode));
    QString error;
    const bool stored = corpus.checkProjectInfo(error, config, corpusFolder);
    // A refused code stores nothing and leaves the message empty: that is no finished download.
    if (stored && error.isEmpty() && corpus.storedFiles().isEmpty())
        error = QStringLiteral("No corpus file for this vendor code.[该供应商码没有语料文件]\r\n");
    // The error is empty here only when files were stored, because the check above fills it
    // whenever the stored list is empty.
    if (stored && error.isEmpty()) {
        m_prompts.inform(QStringLiteral("Download finished .[下载OK] "));
        return true;
    }
    m_prompts.inform(failureText(error));
    return false;
}

QString CorpusDownload::failureText(const QString& error)
{
    // The caller's error sits between the headline and the advice, so an empty error puts the two
    // directly together.
    return QStringLiteral("Download fail.[下载失败] \r\n") + error +
           QStringLiteral("针对：[不能连接到吊销服务器,或者未能获得最终响应]：\r\n\t1，"
                          "确认本机器时间是否正常，更新或同步时间；\r\n\t打开控制面板，"
                          "依次选择“网络和Internet”和“Internet选项”。在“高级”选项卡中，"
                          "取消勾选“检查服务器证书是否已吊销”。\r\n针对[已经领过数据，"
                          "但本地没有用或已经取消]，解绑文本即可");
}
