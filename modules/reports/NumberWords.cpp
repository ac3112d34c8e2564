/*
 * Spells numbers in Russian words, as cardinals or ordinals, in a given gender and case. Both
 * public functions split the number into hundreds and a remainder, which selects the unit, teen or
 * ten tables. In an ordinal only the last word is declined, and the words before it are cardinals
 * in case 0. The helpers return an empty string for a digit, gender or case out of range, while
 * the separating spaces are added regardless, so 5 comes out with a space in front.
 */
#include "NumberWords.h"

namespace {

// Columns 0 to 5 are nominative, genitive, dative, accusative, instrumental and prepositional. The
// tables below keep this order, and callers pass the column number as Case.
constexpr int NumberWordsCases = 6;
using NumberWordsRow = const char16_t *const[NumberWordsCases];

// Units 1 and 2 by gender (masculine, feminine, neuter).
const NumberWordsRow NumberWordsOne[3] = {
    {u"один", u"одного", u"одному", u"один", u"одним", u"одном"},
    {u"одна", u"одной", u"одной", u"одну", u"одной", u"одной"},
    {u"одно", u"одного", u"одному", u"одно", u"одним", u"одном"},
};
const NumberWordsRow NumberWordsTwo[3] = {
    {u"два", u"двух", u"двум", u"двух", u"двумя", u"двух"},
    {u"две", u"двух", u"двум", u"двух", u"двумя", u"двух"},
    {u"два", u"двух", u"двум", u"двух", u"двумя", u"двух"},
};
// Units 3 to 9; index = unit - 3.
const NumberWordsRow NumberWordsUnits[7] = {
    {u"три", u"трех", u"трем", u"три", u"тремя", u"трех"},
    {u"четыре", u"четырех", u"четырем", u"четыре", u"четырьмя", u"четырех"},
    {u"пять", u"пяти", u"пяти", u"пять", u"пятью", u"пяти"},
    {u"шесть", u"шести", u"шести", u"шесть", u"шестью", u"шести"},
    {u"семь", u"семи", u"семи", u"семь", u"семью", u"семи"},
    {u"восемь", u"восьми", u"восьми", u"восемь", u"восемью", u"восьми"},
    {u"девять", u"девяти", u"девяти", u"девять", u"девятью", u"девяти"},
};
// Tens 1 to 9; index = tens - 1. Without the row of ten every number
// ending in 10 would lose that word on printed documents.
const NumberWordsRow NumberWordsTens[9] = {
    {u"десять", u"десяти", u"десяти", u"десять", u"десятью", u"десяти"},
    {u"двадцать", u"двадцати", u"двадцати", u"двадцать", u"двадцатью", u"двадцати"},
    {u"тридцать", u"тридцати", u"тридцати", u"тридцать", u"тридцатью", u"тридцати"},
    {u"сорок", u"сорока", u"сорока", u"сорок", u"сорока", u"сорока"},
    {u"пятьдесят", u"пятидесяти", u"пятидесяти", u"пятьдесят", u"пятьюдесятью", u"пятидесяти"},
    {u"шестьдесят", u"шестидесяти", u"шестидесяти", u"шестьдесят", u"шестьюдесятью", u"шестидесяти"},
    {u"семьдесят", u"семидесяти", u"семидесяти", u"семьдесят", u"семьюдесятью", u"семидесяти"},
    {u"восемьдесят", u"восьмидесяти", u"восьмидесяти", u"восемьдесят", u"восьмьюдесятью", u"восьмидесяти"},
    {u"девяносто", u"девяноста", u"девяноста", u"девяносто", u"девяноста", u"девяноста"},
};
// Hundreds 1 to 9; index = hundreds - 1.
const NumberWordsRow NumberWordsHundreds[9] = {
    {u"сто", u"ста", u"ста", u"сто", u"ста", u"ста"},
    {u"двести", u"двухсот", u"двумстам", u"двести", u"двумястами", u"двухстах"},
    {u"триста", u"трехсот", u"тремстам", u"триста", u"тремястами", u"трехстах"},
    {u"четыреста", u"четырехсот", u"четыремстам", u"четыреста", u"четырьмястами", u"четырехстах"},
    {u"пятьсот", u"пятисот", u"пятистам", u"пятьсот", u"пятьюстами", u"пятистах"},
    {u"шестьсот", u"шестисот", u"шестистам", u"шестьсот", u"шестьюстами", u"шестистах"},
    {u"семьсот", u"семисот", u"семистам", u"семьсот", u"семьюстами", u"семистах"},
    {u"восемьсот", u"восьмисот", u"восьмистам", u"восемьсот", u"восемьюстами", u"восьмистах"},
    {u"девятьсот", u"девятисот", u"девятистам", u"девятьсот", u"девятьюстами", u"девятистах"},
};
// Teens 11 to 19; index = number - 11.
const char16_t *const NumberWordsTeenPrefix[9] = {u"один", u"две", u"три", u"четыр", u"пят",
                                                   u"шест", u"сем", u"восем", u"девят"};
// One row of endings serves all teens: 12 in case 4 is "две" plus "надцатью".
const char16_t *const NumberWordsTeenEnding[NumberWordsCases] = {u"надцать", u"надцати", u"надцати",
                                                                 u"надцать", u"надцатью", u"надцати"};

// Chooses the set of endings for a stem: "первый" is Plain, "второй" Stressed and "третий" Soft.
enum class OrdinalEndings { Plain, Stressed, Soft };
// By gender, then case.
const NumberWordsRow OrdinalPlain[3] = {
    {u"ый", u"ого", u"ому", u"ый", u"ым", u"ом"},
    {u"ая", u"ой", u"ой", u"ую", u"ой", u"ой"},
    {u"ое", u"ого", u"ому", u"ое", u"ым", u"ом"},
};
// Differs from the plain masculine row only in cases 0 and 3, "ой" instead of "ый". The other
// genders have no row of their own because they match the plain ones.
const NumberWordsRow OrdinalStressedMasculine = {u"ой", u"ого", u"ому", u"ой", u"ым", u"ом"};
// The stem "трет" takes these in every gender: gender 1 in case 1 gives "третьей".
const NumberWordsRow OrdinalSoft[3] = {
    {u"ий", u"ьего", u"ьему", u"ий", u"ьим", u"ьем"},
    {u"ья", u"ьей", u"ьей", u"ью", u"ьей", u"ьей"},
    {u"ье", u"ьего", u"ьему", u"ье", u"ьим", u"ьем"},
};

// Pairs a stem with its set of endings, so irregular ordinals need an entry in a table and no code
// of their own.
struct OrdinalStem
{
    const char16_t *stem;
    OrdinalEndings endings;
};
// Units 1 to 9; index = unit - 1.
const OrdinalStem OrdinalUnits[9] = {
    {u"перв", OrdinalEndings::Plain},     {u"втор", OrdinalEndings::Stressed}, {u"трет", OrdinalEndings::Soft},
    {u"четверт", OrdinalEndings::Plain},  {u"пят", OrdinalEndings::Plain},     {u"шест", OrdinalEndings::Stressed},
    {u"седьм", OrdinalEndings::Stressed}, {u"восьм", OrdinalEndings::Stressed}, {u"девят", OrdinalEndings::Plain},
};
// Tens 1 to 9; index = tens - 1.
const OrdinalStem OrdinalTens[9] = {
    {u"десят", OrdinalEndings::Plain},       {u"двадцат", OrdinalEndings::Plain},
    {u"тридцат", OrdinalEndings::Plain},     {u"сороков", OrdinalEndings::Stressed},
    {u"пятидесят", OrdinalEndings::Plain},   {u"шестидесят", OrdinalEndings::Plain},
    {u"семидесят", OrdinalEndings::Plain},   {u"восьмидесят", OrdinalEndings::Plain},
    {u"девяност", OrdinalEndings::Plain},
};
// Hundreds 1 to 9; index = hundreds - 1.
const char16_t *const OrdinalHundreds[9] = {u"сот",     u"двухсот", u"трехсот",   u"четырехсот", u"пятисот",
                                            u"шестисот", u"семисот", u"восьмисот", u"девятисот"};

// The helpers test case and gender before they index a table, since the public functions pass both
// on unchecked.
bool numberWordsCaseOk(qint64 Case)
{
    return Case >= 0 && Case < NumberWordsCases;
}

bool numberWordsGenderOk(qint64 Gender)
{
    return Gender >= 0 && Gender < 3;
}

// Zero hundreds give an empty string, which is how numbers below 100 go without this word.
QString numberWordsHundreds(qint64 H, qint64 Case)
{
    if (H < 1 || H > 9 || !numberWordsCaseOk(Case))
        return QString();
    return QString::fromUtf16(NumberWordsHundreds[H - 1][Case]);
}

QString numberWordsTens(qint64 T, qint64 Case)
{
    if (T < 1 || T > 9 || !numberWordsCaseOk(Case))
        return QString();
    return QString::fromUtf16(NumberWordsTens[T - 1][Case]);
}

// Gender matters for 1 and 2 only, and an invalid one is refused only there: unit 5 with gender 7
// still gives "пять". Unit 2 with gender 1 gives "две" in case 0.
QString numberWordsUnits(qint64 U, qint64 Gender, qint64 Case)
{
    if (U < 1 || U > 9 || !numberWordsCaseOk(Case))
        return QString();
    if (U <= 2) {
        if (!numberWordsGenderOk(Gender))
            return QString();
        return QString::fromUtf16((U == 1 ? NumberWordsOne : NumberWordsTwo)[Gender][Case]);
    }
    return QString::fromUtf16(NumberWordsUnits[U - 3][Case]);
}

// Starts at 11, because 10 is a word of its own in the table of tens.
QString numberWordsTeen(qint64 R, qint64 Case)
{
    if (R < 11 || R > 19 || !numberWordsCaseOk(Case))
        return QString();
    return QString::fromUtf16(NumberWordsTeenPrefix[R - 11]) + QString::fromUtf16(NumberWordsTeenEnding[Case]);
}

QString ordinalEnding(OrdinalEndings Set, qint64 Gender, qint64 Case)
{
    if (!numberWordsGenderOk(Gender) || !numberWordsCaseOk(Case))
        return QString();
    switch (Set) {
    case OrdinalEndings::Stressed:
        // Feminine and neuter leave the switch and use the plain row: "втор" with gender 1 becomes
        // "вторая".
        if (Gender == 0)
            return QString::fromUtf16(OrdinalStressedMasculine[Case]);
        break;
    case OrdinalEndings::Soft:
        return QString::fromUtf16(OrdinalSoft[Gender][Case]);
    case OrdinalEndings::Plain:
        break;
    }
    return QString::fromUtf16(OrdinalPlain[Gender][Case]);
}

// A stem without its ending is no word: both or nothing.
QString ordinalWord(const char16_t *Stem, OrdinalEndings Set, qint64 Gender, qint64 Case)
{
    const QString ending = ordinalEnding(Set, Gender, Case);
    return ending.isEmpty() ? QString() : QString::fromUtf16(Stem) + ending;
}

QString ordinalUnits(qint64 U, qint64 Gender, qint64 Case)
{
    if (U < 1 || U > 9)
        return QString();
    return ordinalWord(OrdinalUnits[U - 1].stem, OrdinalUnits[U - 1].endings, Gender, Case);
}

} // namespace

QString NumberInWords(qint64 Number, qint64 Gender, qint64 Case)
{
    // Words exist for 1 to 999. From 1000 on h is above 9 and has no hundreds word. Division
    // truncates toward zero, so a negative number has no positive part to match the tables and
    // yields only spaces.
    const qint64 h = Number / 100;
    const qint64 r = Number % 100;
    QString result = numberWordsHundreds(h, Case);
    // A remainder of 0 adds no unit word. 10 goes to the last branch together with 20 to 99, where
    // its unit 0 adds nothing: 110 is "сто" and "десять". 345 gives "триста", "сорок" and "пять".
    if (r >= 0 && r <= 9)
        result += QStringLiteral(" ") + numberWordsUnits(r, Gender, Case);
    else if (r >= 11 && r <= 19)
        result += QStringLiteral(" ") + numberWordsTeen(r, Case);
    else
        result += QStringLiteral(" ") + numberWordsTens(r / 10, Case) + QStringLiteral(" ") + numberWordsUnits(r % 10, Gender, Case);
    return result;
}

// 123 in gender 0 and case 0 gives "сто двадцать третий": the first two words are cardinals and
// only the last is an ordinal.
QString OrdinalInWords(qint64 Number, qint64 Gender, qint64 Case)
{
    const qint64 h = Number / 100;
    const qint64 r = Number % 100;
    // Round hundreds form the ordinal in a single word: 200 is "двухсот" plus "ый". Zero and
    // numbers with h above 9 return an empty string here.
    if (r == 0) {
        if (h < 1 || h > 9)
            return QString();
        return ordinalWord(OrdinalHundreds[h - 1], OrdinalEndings::Plain, Gender, Case);
    }
    // Case 0 is fixed, whatever case was asked for, because this word does not decline inside an
    // ordinal.
    QString result = numberWordsHundreds(h, 0);
    if (r >= 1 && r <= 9) {
        result += QStringLiteral(" ") + ordinalUnits(r, Gender, Case);
    } else if (r >= 11 && r <= 19) {
        // Ordinal teens put "надцат" and a plain ending after the prefix: 12 in gender 1 and case
        // 3 is "две", "надцат" and "ую".
        const QString ending = ordinalEnding(OrdinalEndings::Plain, Gender, Case);
        result += u' ';
        // Without a valid ending the stem is left out, so a bad gender or case never prints half a
        // word.
        if (!ending.isEmpty())
            result += QString::fromUtf16(NumberWordsTeenPrefix[r - 11]) + QStringLiteral("надцат") + ending;
    } else if (r % 10 != 0) {
        // 45 in gender 0 and case 1 gives "сорок пятого": the ten stays in case 0 and the unit
        // takes the requested form.
        result += QStringLiteral(" ") + numberWordsTens(r / 10, 0) + QStringLiteral(" ") + ordinalUnits(r % 10, Gender, Case);
    } else {
        const qint64 t = r / 10;
        result += u' ';
        // Round tens are ordinals by themselves: 40 takes "сороков" with the stressed ending and
        // gives "сороковой". The test keeps the negative tens of a number such as -10 out of the
        // table.
        if (t >= 1 && t <= 9)
            result += ordinalWord(OrdinalTens[t - 1].stem, OrdinalTens[t - 1].endings, Gender, Case);
    }
    return result;
}
