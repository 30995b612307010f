#pragma once

#include <QString>

// Whether text looks like one e-mail address: something@domain.tld, no
// spaces, no second "@", nothing a mail header, an SMTP command or a
// program's command line could be split on (no leading "-").
bool IsMailAddress(const QString& text);
