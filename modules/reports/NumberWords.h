#pragma once

#include <QString>

// Russian number words for report texts. Gender: 0 masculine, 1 feminine,
// 2 neuter; case: 0 nominative .. 5 prepositional. A code outside these
// ranges gives no word for the part that depends on it. Only the hundreds,
// tens and units of a number are written (1234 gives the words of 34), and
// the blanks between the parts are kept, even around empty words: callers
// print the result as it is.
QString NumberInWords(qint64 Number, qint64 Gender, qint64 Case);
QString OrdinalInWords(qint64 Number, qint64 Gender, qint64 Case);
