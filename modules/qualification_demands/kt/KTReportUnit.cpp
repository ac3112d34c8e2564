// The printed KT document: the report model built from the document tree.
#include "KTHelperUnit.h"

#include "Format.h"
#include "Report.h"
#include "ReportDataSet.h"
#include "ReportXml.h"
#include "Utf8.h"
#include "designer/Designer.h"
#include "preview/PreviewWindow.h"
#include "qdm_data_components.h"
#include "xpAppUnit.h"
#include "xpDataModuleUnit.h"
#include "xpFindIndicatorFormUnit.h"
#include "xpMemParamManagerUnit.h"

#include "WindowRun.h"
#include <QGuiApplication>
#include <QPalette>

#include <algorithm>

using namespace xp::report;

namespace {

const char *const KTRepFont = "Times New Roman";

// The memos refer to these styles by name, so a name changed in BuildReport must also change where
// the memos set their style. The fill takes the palette's base colour, which needs a running
// QGuiApplication.
Style ktRepStyle(const QString &Name, double Size, bool Bold, bool Framed)
{
    Style s;
    s.name = Name;
    s.font.name = QString::fromLatin1(KTRepFont);
    s.font.size = Size;
    s.font.bold = Bold;
    s.fill = QGuiApplication::palette().color(QPalette::Base);
    s.frame.setAll(Framed);
    return s;
}

// Coordinates are in report pixels. The name is made unique across the whole report; a band
// outside a report passes an empty one. Font settings here are the starting values for memos that
// get no style.
Memo *ktRepMemo(Band *B, const QString &Text, double Left, double Top, double Width, double Height)
{
    Memo *m = B->addMemo(B->report() ? B->report()->uniqueName(QStringLiteral("Memo")) : QString());
    m->text = Text;
    m->left = Left;
    m->top = Top;
    m->width = Width;
    m->height = Height;
    m->font.name = QString::fromLatin1(KTRepFont);
    m->font.size = 12;
    return m;
}

// Bands stretch by default so that memos growing with their text are not confined to Height. A
// caller that needs a fixed height switches this off afterwards.
Band *ktRepBand(Page *P, BandKind Kind, const QString &Base, double Top, double Height)
{
    Band *b = P->addBand(Kind, P->report() ? P->report()->uniqueName(Base) : Base);
    b->top = Top;
    b->height = Height;
    b->stretched = true;
    return b;
}

// A child band chained after Last, which it becomes.
Band *ktRepChild(Page *P, Band *&Last, double Top, double Height)
{
    // With a null Last the new band has no parent link and simply starts the chain. Last is passed
    // by reference, so consecutive calls link each band under the one before.
    Band *b = ktRepBand(P, BandKind::Child, QStringLiteral("Child"), Top, Height);
    if (Last)
        Last->child = b;
    Last = b;
    return b;
}

// Turns a value into a string literal for the report's expressions: O'Neil becomes 'O''Neil'.
// Without the doubling, an apostrophe in the text would end the literal early.
QString ktRepQuoted(const QString &Text)
{
    QString t = Text;
    t.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + t + QLatin1Char('\'');
}

void ktRepTitleMemo(Band *B, const QString &Text, double LeftCm, double TopCm, double WidthCm, double HeightCm, HAlign Align)
{
    Memo *m = ktRepMemo(B, Text, LeftCm * kPixelsPerCm, TopCm * kPixelsPerCm, WidthCm * kPixelsPerCm, HeightCm * kPixelsPerCm);
    m->hAlign = Align;
}

// Finds the deepest grouping among all tables, so BuildReport can create enough group styles. The
// result is at least 1, even for a document without tables.
int ktRepLevels(const KTMaket &M)
{
    int n = 1;
    for (const KTTab *t : M.tabs)
        for (const KTBlock *b : t->blocks)
            if (const auto *table = dynamic_cast<const KTTable *>(b))
                n = std::max(n, table->GroupLevelCount());
    return n;
}

void ktRepTitlePage(KTMaket &M, Report &R, bool Build)
{
    // The query and its data set are created once and kept in the KTMaket. The data set is still
    // added on each call, because BuildReport has just cleared the report's list.
    if (!M.titleQuery) {
        M.titleQuery = xpDataModule()->CreateDataSetFromSQL(QStringLiteral("SELECT * FROM tmp_kt_title_page"));
        M.titleDataSet = std::make_unique<BufReportDataSet>(M.titleQuery.get(), QStringLiteral("DSTitlePage"));
    }
    R.addDataSet(M.titleDataSet.get());
    Page *page = R.findPage(QStringLiteral("Title_page"));
    const bool missing = page == nullptr;
    if (missing) {
        page = R.insertPage(0, QStringLiteral("Title_page"));
        page->printOnPreviousPage = true;
    }
    // An existing title page is left as stored when only printing. It is rebuilt in design mode,
    // and a missing page is laid out in both modes.
    if (!Build && !missing)
        return;
    while (page->objectCount() > 0)
        page->removeObject(page->object(0));
    const auto field = [](const char *Name) { return QStringLiteral("[DSTitlePage.\"%1\"]").arg(QString::fromLatin1(Name)); };
    Band *header = ktRepBand(page, BandKind::PageHeader, QStringLiteral("PageHeader"), 0, 9 * kPixelsPerCm);
    header->stretched = false;
    ktRepTitleMemo(header, QStringLiteral("Не секретно"), 0, 0, 19, 0.6, HAlign::Right);
    ktRepTitleMemo(header, QStringLiteral("Тирса"), 0, 1.1, 19, 0.6, HAlign::Center);
    // The header holds just the first two captions at this point, so only they are underlined.
    // Memos added below keep a plain font, and moving this loop down would underline them too.
    for (ReportObject *o : header->allObjects())
        static_cast<Memo *>(o)->font.underline = true;
    ktRepTitleMemo(header, QStringLiteral("СОГЛАСОВАНО"), 1, 2.7, 7, 0.6, HAlign::Center);
    ktRepTitleMemo(header, QStringLiteral("УТВЕРЖДАЮ"), 11, 2.7, 7, 0.6, HAlign::Center);
    ktRepTitleMemo(header, field("sogl_doljn"), 1, 3.4, 7, 1.5, HAlign::Center);
    ktRepTitleMemo(header, field("utverd_doljn"), 11, 3.4, 7, 1.5, HAlign::Center);
    ktRepTitleMemo(header, field("sogl_rank"), 1, 5.0, 7, 0.6, HAlign::Left);
    ktRepTitleMemo(header, field("utverd_rank"), 11, 5.0, 7, 0.6, HAlign::Left);
    ktRepTitleMemo(header, field("sogl_name"), 1, 5.7, 7, 0.6, HAlign::Right);
    ktRepTitleMemo(header, field("utverd_name"), 11, 5.7, 7, 0.6, HAlign::Right);
    ktRepTitleMemo(header, field("sogl_date"), 1, 6.4, 7, 0.6, HAlign::Center);
    ktRepTitleMemo(header, field("utverd_date"), 11, 6.4, 7, 0.6, HAlign::Center);
    // The header starts the chain: the title band hangs under it, then one child band per row
    // below, each linked to the previous one.
    Band *last = header;
    Band *title = ktRepChild(page, last, 10 * kPixelsPerCm, 5 * kPixelsPerCm);
    ktRepTitleMemo(title, QStringLiteral("КВАЛИФИКАЦИОННЫЕ ТРЕБОВАНИЯ\r\nК ВОЕННО-ПРОФЕССИОНАЛЬНОЙ ПОДГОТОВКЕ ВЫПУСКНИКОВ"), 0, 0, 19,
                   1.2, HAlign::Center);
    ktRepTitleMemo(title, QStringLiteral("(для набора ") + M.intakeYear + QStringLiteral(" г.)"), 0, 1.2, 19, 0.6, HAlign::Center);
    ktRepTitleMemo(title, xpApp().GOUName, 0, 2.0, 19, 0.6, HAlign::Center);
    // The index follows the order of the three calls above: the first line is bold, the other two
    // are also italic, and only the institution name may grow in height. Expressions are off so
    // that brackets in these texts print as they are.
    for (int i = 0; i < title->objectCount(); ++i) {
        auto *m = static_cast<Memo *>(title->object(i));
        m->allowExpressions = false;
        m->font.bold = true;
        m->font.italic = i > 0;
        m->stretchMode = i == 2 ? StretchMode::ActualHeight : StretchMode::None;
    }
    const std::pair<const char *, const char *> rows[] = {
        {"Укрупненная группа \r\nспециальностей \r\nи направлений подготовки", "great_group"},
        {"Направление подготовки\r\nили специальность", "direct"},
        {"Специализация", "specialization"},
        {"Военная специальность", "milprof"},
        {"Военная специализация", "milspec"},
    };
    // Only the first row starts 2 cm down its band, leaving a wider gap under the title; the later
    // rows start at 1 cm.
    double y = 2.0;
    for (const auto &[caption, name] : rows) {
        Band *b = ktRepChild(page, last, 0, 2 * kPixelsPerCm);
        // The caption takes 7 cm, then a 2 cm gap, then the field takes 10 cm, which adds up to
        // the 19 cm used by the full-width lines.
        for (const auto &[text, left, width] :
             {std::tuple<QString, double, double>{QString::fromUtf8(caption), 0, 7}, {field(name), 9, 10}}) {
            Memo *m = ktRepMemo(b, text, left * kPixelsPerCm, y * kPixelsPerCm, width * kPixelsPerCm, 0.6 * kPixelsPerCm);
            m->wordWrap = true;
            m->stretchMode = StretchMode::ActualHeight;
        }
        y = 1.0;
    }
}

// The script's main block moves to its end, after the procedures the pages
// added. Only the engine's empty block at the top and an earlier build's
// block at the bottom are taken away: a stored layout keeps its procedures.
void ktRepMainBlockLast(QStringList &Script)
{
    // The engine's block is recognised by exactly three lines at the top: begin, a blank line and
    // end. with the full stop. The size check comes first so that a short script is not read past
    // its end.
    if (Script.size() >= 3 && Script[0].trimmed() == QLatin1String("begin") && Script[1].trimmed().isEmpty() &&
        Script[2].trimmed() == QLatin1String("end."))
        Script.erase(Script.begin(), Script.begin() + 3);
    if (Script.size() >= 2 && Script[Script.size() - 2].trimmed() == QLatin1String("begin") &&
        Script.last().trimmed() == QLatin1String("end."))
        Script.erase(Script.end() - 2, Script.end());
    Script << QStringLiteral("begin ") << QStringLiteral("end.");
}

// A procedure goes before the main block a stored layout ends with; one a
// stored layout already has (same band name, same body) is not declared twice.
void ktRepAddProcedure(QStringList &Script, const QStringList &Lines)
{
    // Lines[1] is the procedure heading, which contains the band name. The comparison is on the
    // whole line, so a heading that differs even in spacing counts as a new procedure.
    if (Lines.size() > 1 && Script.contains(Lines[1]))
        return;
    qsizetype at = Script.size();
    if (Script.size() >= 2 && Script[Script.size() - 2].trimmed() == QLatin1String("begin") &&
        Script.last().trimmed() == QLatin1String("end."))
        at = Script.size() - 2;
    // Advancing the position keeps the lines in order. In a 10-line script ending with the main
    // block, six new lines take positions 8 to 13 and the block moves to 14 and 15.
    for (const QString &l : Lines)
        Script.insert(at++, l);
}

} // namespace

void KTMaket::FreeReportDatasets()
{
    // The report holds plain pointers to these data sets, so each is taken out of it before the
    // owning entries are destroyed.
    for (auto &entry : reportDatasets)
        if (report)
            report->removeDataSet(entry.second.get());
    reportDatasets.clear();
}

// Design chooses between laying out all pages and opening the designer, and filling the stored
// layout for preview. Template is the stored layout on input and is overwritten only in design
// mode.
void KTMaket::Print(bool Design, QByteArray &Template, TxpFindIndicatorForm *Progress)
{
    progress = Progress;
    ShowProgress(1, QStringLiteral("Загрузка"));
    // This must come before the report is replaced: the data sets are still registered in the old
    // report, and FreeReportDatasets removes them through that pointer.
    FreeReportDatasets();
    report = std::make_unique<Report>();
    TxpMemParamManager params;
    report->printerName = QStringLiteral("Default");
    report->previewButtons = previewButtonsFromNumber(4095);
    if (!Template.isEmpty())
        ReportXml::load(*report, Template);
    ShowProgress(0, QStringLiteral("Формирование шаблона"));
    BuildReport(*report, params, Design, Progress);
    report->printerName = QStringLiteral("Default");
    // BuildReport has collected the paragraph values in params by now. They become report
    // variables before prepare runs, because the value memos refer to them by name, such as
    // [paragraph_12].
    for (int i = 0; i < params.Count(); ++i)
        report->variables.addVariable(QStringLiteral("KT"), params.Name(i), ktRepQuoted(params.Value(i).toString()));
    if (Progress)
        Progress->hide();
    if (!Design) {
        report->prepare();
        // A ShowPreview handler, when set, takes the place of the built-in window. Either way the
        // function returns without touching Template.
        if (ShowPreview) {
            ShowPreview(*report);
        } else {
            // Shown modally: the report lives in the template object, which a
            // print from the project list frees right after the call.
            PreviewWindow w(*report);
            w.setWindowModality(Qt::ApplicationModal);
            w.show();
            xp::runWhileShown(&w);
        }
        return;
    }
    if (ShowDesigner) {
        ShowDesigner(*report);
    } else {
        Designer designer(*report, {}, pageControl);
        designer.exec();
    }
    // The layout as it stands after designing goes back into the caller's array; storing it any
    // further is up to the caller.
    Template = ReportXml::save(*report);
}

// Data comes first, then the title page, then one page per tab, and the script's main block last.
// Build forces a new layout; without it, pages found in the loaded template keep theirs and only
// the data behind them is renewed.
void KTMaket::BuildReport(Report &R, TxpMemParamManager &Params, bool Build, TxpFindIndicatorForm *Progress)
{
    progress = Progress;
    const auto step = [Progress] {
        if (Progress)
            Progress->StepBy(1);
    };
    ShowProgress(1, QStringLiteral("очистка"));
    FreeReportDatasets();
    R.clearDataSets();
    // Styles loaded with a template are dropped and defined afresh, so changes made to them in the
    // designer do not survive the next build.
    R.styles.clear();
    R.styles.push_back(ktRepStyle(QStringLiteral("Страница"), 14, true, false));
    R.styles.push_back(ktRepStyle(QStringLiteral("Заголовок поля"), 12, false, false));
    R.styles.push_back(ktRepStyle(QStringLiteral("Значение поля"), 12, false, false));
    R.styles.push_back(ktRepStyle(QStringLiteral("Заголовок таблицы"), 12, true, false));
    R.styles.push_back(ktRepStyle(QStringLiteral("Заголовок колонки"), 12, true, true));
    R.styles.push_back(ktRepStyle(QStringLiteral("Значение колонки"), 12, false, true));
    for (int k = 1; k <= ktRepLevels(*this); ++k)
        R.styles.push_back(ktRepStyle(QStringLiteral("Группировка ") + QString::number(k), 12, false, true));
    step();
    ShowProgress(0, QStringLiteral("подготовка данных"));
    for (KTTab *tab : std::as_const(tabs)) {
        ShowProgress(1, tab->name);
        tab->PrepareReportData(R);
        step();
    }
    ShowProgress(0, QStringLiteral("Формирование шаблона"));
    ktRepTitlePage(*this, R, Build);
    for (int i = 0; i < TabCount(); ++i) {
        KTTab *tab = tabs.at(i);
        ShowProgress(1, tab->name);
        // The page name carries the tab id rather than its position, so a stored page is still
        // found after the tabs are reordered.
        const QString pageName = QStringLiteral("Page_") + QString::number(tab->id);
        Page *page = R.findPage(pageName);
        Band *last = nullptr;
        bool layout = Build;
        if (page) {
            // The first object of a stored page is taken as the start of the band chain. It is
            // null when the page is empty or begins with something other than a band.
            last = page->objectCount() > 0 ? dynamic_cast<Band *>(page->object(0)) : nullptr;
        } else {
            page = R.addPage(pageName);
            page->tag = QString::number(tab->id);
            page->printOnPreviousPage = i > 0;
            Band *band = ktRepBand(page, BandKind::MasterData, QStringLiteral("MasterData"), 0, 20);
            band->rowCount = 1;
            band->keepChild = true;
            // The width of 0 is only a placeholder, since the alignment fits the memo to the band.
            // The surrounding line breaks leave space above and below the tab name.
            Memo *m = ktRepMemo(band, QStringLiteral("\r\n") + tab->name + QStringLiteral("\r\n "), 0, 0, 0, 20);
            m->align = BandAlign::Width;
            m->stretchMode = StretchMode::ActualHeight;
            m->wordWrap = true;
            m->wordBreak = false;
            m->hAlign = HAlign::Center;
            m->style = QStringLiteral("Страница");
            m->allowExpressions = false;
            band->onBeforePrint = band->name + QStringLiteral("OnBeforePrint");
            // The generated procedure hides the tab's title band at print time when no child band
            // is chained to it. For a band named MasterData1 it is called
            // MasterData1OnBeforePrint, the same name the event was given above.
            ktRepAddProcedure(R.script, {QStringLiteral(" "),
                                         QStringLiteral("procedure ") + band->onBeforePrint + QStringLiteral("(Sender: TfrxComponent);"),
                                         QStringLiteral("begin"),
                                         QStringLiteral("  if ") + band->name + QStringLiteral(".Child = nil then ") + band->name +
                                             QStringLiteral(".Visible := False; "),
                                         QStringLiteral("end;"), QStringLiteral(" ")});
            last = band;
            // A page just created has no bands beyond its title, so its blocks are laid out even
            // when Build is false.
            layout = true;
        }
        tab->BuildReport(page, Params, layout, last);
        step();
    }
    // This waits until all tabs have added their procedures, because the main block has to close
    // the script.
    ktRepMainBlockLast(R.script);
    ShowProgress(0, QStringLiteral("Построение отчёта"));
    step();
}

void KTTab::PrepareReportData(Report &R)
{
    // Blocks other than tables need no data set: paragraphs pass their values through Params
    // instead.
    for (KTBlock *b : std::as_const(blocks))
        if (auto *t = dynamic_cast<KTTable *>(b); t && !t->deleted)
            t->PrepareReportData(R);
}

void KTTab::BuildReport(Page *P, TxpMemParamManager &Params, bool Layout, Band *&Last)
{
    // The first object, the title band, is kept so that Last still points to a live band. Removing
    // from the end leaves its index unchanged.
    if (Layout)
        while (P->objectCount() > 1)
            P->removeObject(P->object(P->objectCount() - 1));
    // Starts below the 20-high title band. Each block advances y by its own bands, and 20 more is
    // added as a gap: a paragraph showing only its value moves it from 30 to 50, then to 70.
    double y = 30;
    for (KTBlock *b : std::as_const(blocks)) {
        b->BuildReport(P, Params, Layout, y, Last);
        y += 20;
    }
}

void KTParagraph::BuildReport(Page *P, TxpMemParamManager &Params, bool Layout, double &Y, Band *&Last)
{
    const QString variable = QStringLiteral("paragraph_") + QString::number(id);
    // The value is set before the Layout check because a stored layout holds only the variable
    // name and needs the current text on each print.
    Params.SetParam(variable, value);
    if (!Layout)
        return;
    // With new_line clear, the caption gets a band of its own above the value. With it set, the
    // caption goes into the value's band, on the left.
    if (ptext_visible && !new_line) {
        Band *b = ktRepChild(P, Last, Y, 20);
        Memo *m = ktRepMemo(b, ptext, 0, 0, 0, 20);
        m->align = BandAlign::Width;
        m->stretchMode = StretchMode::ActualHeight;
        m->wordWrap = m->wordBreak = true;
        m->hAlign = HAlign::Justify;
        m->style = QStringLiteral("Заголовок поля");
        m->allowExpressions = false;
        Y += b->height;
    }
    // A hidden value ends the paragraph here, so a caption meant to share its band is not printed
    // either.
    if (!value_visible)
        return;
    Band *b = ktRepChild(P, Last, Y, 20);
    double x = 0;
    if (ptext_visible && new_line) {
        // The starting width is 6 pixels per UTF-8 byte, so a Cyrillic letter, at two bytes,
        // counts as 12: a four-letter word gets 48. The value memo starts at that offset.
        Memo *h = ktRepMemo(b, ptext, 0, 0, xp::utf8ByteLength(ptext) * 6, 20);
        h->align = BandAlign::Left;
        h->stretchMode = StretchMode::ActualHeight;
        h->wordWrap = h->wordBreak = true;
        h->autoWidth = true;
        h->style = QStringLiteral("Заголовок поля");
        h->allowExpressions = false;
        x = h->width;
    }
    Memo *v = ktRepMemo(b, QStringLiteral("[") + variable + QStringLiteral("]"), x, 0, 0, 20);
    v->description = ptext;
    v->align = BandAlign::Width;
    v->stretchMode = StretchMode::ActualHeight;
    v->wordWrap = v->wordBreak = true;
    v->style = QStringLiteral("Значение поля");
    Y += b->height;
}

void KTTable::PrepareReportData(Report &R)
{
    // Must run before the query below, which reads this table's tmp_kt_tab data.
    PrepareTempTable();
    // Rows must arrive sorted by group, since a group header prints when its field changes. For
    // table 7 with groups 3 and 5 the order is kt_grp_fld_order3, kt_grp_fld_order5,
    // kt_tab_order7. Groups at level 0 or below are skipped, as in BuildReport.
    QString order;
    for (const KTTableGroupDesc *g : std::as_const(groupLevels))
        if (g->level > 0)
            order += QStringLiteral("kt_grp_fld_order%1, ").arg(g->id);
    auto query = xpDataModule()->CreateDataSetFromSQL(
        QStringLiteral("SELECT * FROM tmp_kt_tab%1 ORDER BY %2kt_tab_order%1").arg(id).arg(order));
    auto dataSet = std::make_unique<BufReportDataSet>(query.get(), QStringLiteral("Q") + QString::number(id));
    R.addDataSet(dataSet.get());
    // The data set reads through a plain pointer to the query, so the two are stored together.
    // Moving the owners does not move the objects, and the pointer given to the report stays
    // valid.
    if (KTMaket *m = Maket())
        m->reportDatasets.emplace_back(std::move(query), std::move(dataSet));
}

void KTTable::BuildReport(Page *P, TxpMemParamManager &Params, bool Layout, double &Y, Band *&Last)
{
    Q_UNUSED(Params)
    Q_UNUSED(Last)
    const QString t = QString::number(id);
    // The name is built from the table id, so the data band can be found again in a stored layout.
    // Renaming it in the designer would break that link.
    const QString dataBandName = QStringLiteral("QOVA_DataBand") + t;
    if (Layout) {
        // The group headers span all columns that are not deleted. A column without a positive
        // width uses its computed one, by the same rule as the caption and data cells below, so
        // the edges line up.
        double w = 0;
        for (KTColumnHeader *c : std::as_const(columns))
            if (!c->deleted)
                w += c->width > 0 ? c->width : c->ComputeWidth();
        int k = 0;
        for (const KTTableGroupDesc *g : std::as_const(groupLevels)) {
            if (g->level <= 0)
                continue;
            ++k;
            const QString field = QStringLiteral("kt_grp_fld%1").arg(g->id);
            Band *gh = ktRepBand(P, BandKind::GroupHeader, QStringLiteral("GroupHeader"), Y, 20);
            // A new group starts when this value changes. For table 7 and group 3 the expression
            // is Q7."kt_grp_fld3", where Q7 is the data set name given in PrepareReportData.
            gh->condition = QStringLiteral("Q%1.\"%2\"").arg(t, field);
            Memo *m = ktRepMemo(gh, QStringLiteral("[Q%1.\"%2\"]").arg(t, field), 0, 0, w, 19);
            m->align = BandAlign::Left;
            m->stretchMode = StretchMode::ActualHeight;
            m->frame.setAll(true);
            m->wordWrap = m->wordBreak = true;
            m->hAlign = HAlign::Justify;
            m->style = QStringLiteral("Группировка ") + QString::number(k + 1);
            m->dataSet = QStringLiteral("Q") + t;
            m->dataField = field;
            // Indents each deeper group by 10: the left gaps are 2, 12, 22 and so on. k counts
            // only the groups actually shown.
            m->gapLeft = (k - 1) * 10 + 2;
            Y += gh->height + 10;
        }
        Band *header = ktRepBand(P, BandKind::Header, QStringLiteral("Header"), Y, 22);
        header->tag = t;
        Y += 22 + 10;
        Band *captions = header;
        if (ptext_visible) {
            Memo *m = ktRepMemo(header, ptext, 0, 2, 0, 20);
            m->align = BandAlign::Width;
            m->stretchMode = StretchMode::ActualHeight;
            m->wordWrap = m->wordBreak = true;
            m->hAlign = HAlign::Justify;
            m->style = QStringLiteral("Заголовок таблицы");
            m->allowExpressions = false;
            // A visible table caption fills the header band, so the column captions move to a
            // child band under it. Otherwise they sit in the header itself, and the name set below
            // goes to whichever band holds them.
            captions = ktRepBand(P, BandKind::Child, QStringLiteral("Child"), 0, 22);
            header->child = captions;
            Y += captions->height + 10;
        }
        captions->name = QStringLiteral("QOVA_TabHeader") + t;
        double x = 0;
        for (KTColumnHeader *c : std::as_const(columns)) {
            if (c->deleted)
                continue;
            const double cw = c->width > 0 ? c->width : c->ComputeWidth();
            Memo *m = ktRepMemo(captions, c->name, x, 2, cw, 20);
            m->align = BandAlign::Left;
            // Cells in a row share the tallest cell's height, so the frames stay even when one
            // text wraps over more lines.
            m->stretchMode = StretchMode::MaxHeight;
            m->frame.setAll(true);
            m->wordWrap = m->wordBreak = true;
            m->hAlign = HAlign::Center;
            m->vAlign = VAlign::Center;
            m->style = QStringLiteral("Заголовок колонки");
            m->allowExpressions = false;
            x += cw;
        }
        Y += captions->height + 10;
        // The search covers the whole report. A band already carrying this name is reused, because
        // a second one would make the lookup at the end ambiguous.
        auto *data = dynamic_cast<Band *>(P->report() ? P->report()->findObject(dataBandName) : nullptr);
        if (!data)
            data = P->addBand(BandKind::MasterData, dataBandName);
        data->top = Y;
        data->height = 20;
        x = 0;
        for (KTColumnHeader *c : std::as_const(columns)) {
            if (c->deleted)
                continue;
            const double cw = c->width > 0 ? c->width : c->ComputeWidth();
            const QString field = QStringLiteral("kt_field%1").arg(c->id);
            Memo *m = ktRepMemo(data, QStringLiteral("[Q%1.\"%2\"]").arg(t, field), x, 0, cw, 19);
            m->description = c->name;
            m->dataSet = QStringLiteral("Q") + t;
            m->dataField = field;
            m->align = BandAlign::Left;
            m->stretchMode = StretchMode::MaxHeight;
            m->frame.setAll(true);
            m->wordWrap = m->wordBreak = true;
            m->style = QStringLiteral("Значение колонки");
            x += cw;
        }
        data->stretched = true;
        Y += data->height + 10;
    }
    // Done with or without Layout: the data sets are created anew for each build, so a band from a
    // stored layout also has to be tied to the current one by name.
    if (auto *data = dynamic_cast<Band *>(P->report() ? P->report()->findObject(dataBandName) : nullptr))
        data->dataSetName = QStringLiteral("Q") + t;
}
