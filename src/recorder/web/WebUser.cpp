/*
 * Formats an account as name, identity-card number in parentheses and id in brackets, for example
 * "A()[7]".
 */
#include "WebUser.h"

#include "PrintfText.h"

QString CWebUser::displayText() const
{
    return PrintfText::format("%s(%s)[%d]", qUtf8Printable(name), qUtf8Printable(idcard_no), id);
}
