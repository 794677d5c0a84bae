/*
 * Reads one named report from an XML definition file into a ReportDefinition. It checks every
 * element and attribute as it reads, and raises RuntimeError with the file, line and column at the
 * first thing it cannot use. readDefinition opens the file and hands it to Parser, whose run()
 * finds the wanted <report> and walks it from the top down; each read method consumes its element
 * up to and including its end tag. Field names become file and field indexes while reading,
 * resolved against m_definition.files (filled by <files>) and m_scope, the stack of files whose
 * record is current. Files must therefore be declared before any template or source names them.
 */
#include "platform/report/Definition.h"

#include "platform/RuntimeError.h"

#include <QFile>
#include <QXmlStreamReader>

#include <algorithm>

namespace platform::report {

// Linear search: the first file of that name wins, and -1 means there is none. readFiles refuses a
// second declaration of a name, so names in a parsed definition are unique.
int ReportDefinition::fileIndex(const QString& fileName) const {
    for (std::size_t i = 0; i < files.size(); ++i)
        if (files[i].name == fileName)
            return static_cast<int>(i);
    return -1;
}

namespace {

// Reads one report out of a definition file. Every method that meets something it cannot use
// raises the error at the reader's position.
class Parser {
public:
    // The reader pulls from `device` as it goes, so the device must stay open until run() returns;
    // `wanted` is the name of the report to pick.
    Parser(QIODevice* device, QString path, QString wanted)
        : m_xml(device), m_path(std::move(path)), m_wanted(std::move(wanted)) {}

    // The document's first element must be <reports>, whose only allowed attribute is dataSource,
    // and every child of it must be a <report>.
    ReportDefinition run() {
        if (!nextElement())
            fail(QStringLiteral("no <reports> element"));
        if (m_xml.name() != QLatin1String("reports"))
            fail(QStringLiteral("Not a report definition file: <%1> where <reports> belongs")
                     .arg(m_xml.name()));
        const QString dataSource = attributes({QStringLiteral("dataSource")})
                                       .value(QLatin1String("dataSource"))
                                       .toString();
        bool found = false;
        ReportDefinition definition;
        while (nextChild()) {
            expect({QStringLiteral("report")});
            // Only the first <report> with a matching name is read. Later ones with the same name,
            // and all others, are skipped whole without being checked.
            if (m_xml.attributes().value(QLatin1String("name")) == m_wanted && !found) {
                definition = readReport();
                definition.dataSource = dataSource;
                found = true;
            } else {
                m_xml.skipCurrentElement();
            }
        }
        // An XML error met while skipping is reported with the reader's own message before the
        // report is called missing.
        if (m_xml.hasError())
            failXml();
        // A missing report gets kReportMissing rather than kBadDefinition, and its message carries
        // no position.
        if (!found)
            throw RuntimeError(
                kReportMissing,
                QStringLiteral("Report \"%1\" not found in %2").arg(m_wanted, m_path));
        // Checked only after the whole report is read, because dataSource sits on <reports> while
        // the files are declared inside the report. A report with no files needs no dataSource.
        if (definition.dataSource.isEmpty() && !definition.files.empty())
            fail(QStringLiteral("<reports> names no dataSource for the report's files"));
        definition.path = m_path;
        return definition;
    }

private:
    // Every parse error goes through here, so each message has the form "path (line L, column C):
    // what", with the reader's current position.
    [[noreturn]] void fail(const QString& what) const {
        throw RuntimeError(kBadDefinition, QStringLiteral("%1 (line %2, column %3): %4")
                                               .arg(m_path)
                                               .arg(m_xml.lineNumber())
                                               .arg(m_xml.columnNumber())
                                               .arg(what));
    }
    [[noreturn]] void failXml() const { fail(m_xml.errorString()); }

    // The next start element of the document; false at its end.
    bool nextElement() {
        // Passes over everything that is not a start tag, such as the declaration, comments and
        // text. It returns true with the reader on that element.
        while (!m_xml.atEnd()) {
            if (m_xml.readNext() == QXmlStreamReader::StartElement)
                return true;
        }
        if (m_xml.hasError())
            failXml();
        return false;
    }
    // The next child element of the current element; false at the current element's end.
    // Text other than white space is refused.
    bool nextChild() {
        while (!m_xml.atEnd()) {
            switch (m_xml.readNext()) {
            case QXmlStreamReader::StartElement:
                return true;
            // An end tag here can only be the current element's own, because every child is
            // consumed to its end before the next call. Returning false leaves the reader on that
            // end tag.
            case QXmlStreamReader::EndElement:
                return false;
            case QXmlStreamReader::Characters:
                if (!m_xml.isWhitespace())
                    fail(QStringLiteral("unexpected text \"%1\"").arg(m_xml.text().trimmed()));
                break;
            // Comments, processing instructions and other tokens are passed over.
            default:
                break;
            }
        }
        if (m_xml.hasError())
            failXml();
        // Running out of input inside an element is always an error. Callers therefore see false
        // only at an element's end, never at the end of the document.
        fail(QStringLiteral("unexpected end of file"));
    }
    // Checks the name of the start tag that nextChild has just returned against the allowed names.
    void expect(std::initializer_list<QString> names) const {
        for (const QString& name : names)
            if (m_xml.name() == name)
                return;
        fail(QStringLiteral("unknown element <%1>").arg(m_xml.name()));
    }
    // The current element's attributes, after checking that each is one of `allowed`.
    QXmlStreamAttributes attributes(std::initializer_list<QString> allowed) const {
        // An empty `allowed` list refuses every attribute, as for <files>.
        const QXmlStreamAttributes all = m_xml.attributes();
        for (const QXmlStreamAttribute& attribute : all) {
            if (std::find(allowed.begin(), allowed.end(), attribute.name()) == allowed.end())
                fail(QStringLiteral("unknown attribute %1 of <%2>")
                         .arg(attribute.name(), m_xml.name()));
        }
        return all;
    }
    // Only presence is checked: an attribute given as "" passes and yields an empty string.
    QString required(const QXmlStreamAttributes& attributes, const char* name) const {
        if (!attributes.hasAttribute(QLatin1String(name)))
            fail(QStringLiteral("<%1> needs the attribute %2")
                     .arg(m_xml.name(), QLatin1String(name)));
        return attributes.value(QLatin1String(name)).toString();
    }
    // Elements without children.
    void noChildren() {
        // Consumes the current element's end tag. Any child element is refused; white space
        // between the tags is allowed.
        if (nextChild())
            fail(QStringLiteral("unknown element <%1>").arg(m_xml.name()));
    }
    // Both bounds are inclusive: with 5 and 50, "5" and "50" pass, while "4.9" and "abc" fail.
    // Callers that need whole numbers truncate the result, so columns="2.5" gives 2.
    double number(const QString& text, const char* what, double low, double high) const {
        bool ok = false;
        const double value = text.toDouble(&ok);
        if (!ok || value < low || value > high)
            fail(QStringLiteral("%1 \"%2\" is not a number from %3 to %4")
                     .arg(QLatin1String(what), text)
                     .arg(low)
                     .arg(high));
        return value;
    }

    // Only files already read from <files> are found, so a file must be declared before it is
    // named.
    int file(const QString& name) const {
        const int index = m_definition.fileIndex(name);
        if (index < 0)
            fail(QStringLiteral("unknown report data file \"%1\"").arg(name));
        return index;
    }
    // A field by name ("Name", or "File.Name") among the files in scope, innermost first.
    FieldRef field(const QString& name) const {
        // Only a dot after the first character qualifies the name. "Columns.Name" looks for Name
        // in Columns, and "A.B.C" looks for "B.C" in A. A qualified file must also be in scope,
        // not merely declared.
        const qsizetype dot = name.indexOf(u'.');
        if (dot > 0) {
            const int index = file(name.left(dot));
            const qsizetype at = m_definition.files[static_cast<std::size_t>(index)].fields.indexOf(
                name.mid(dot + 1));
            if (at < 0 || std::find(m_scope.begin(), m_scope.end(), index) == m_scope.end())
                fail(QStringLiteral("unknown field \"%1\"").arg(name));
            return {index, static_cast<int>(at)};
        }
        // Innermost first: with scope [Tables, Columns] and both declaring Name, "Name" resolves
        // to Columns, while a name that only Tables has still resolves to Tables.
        for (auto it = m_scope.rbegin(); it != m_scope.rend(); ++it) {
            const qsizetype at =
                m_definition.files[static_cast<std::size_t>(*it)].fields.indexOf(name);
            if (at >= 0)
                return {*it, static_cast<int>(at)};
        }
        fail(QStringLiteral("unknown field \"%1\"").arg(name));
    }
    // Splits the pattern into literal runs and {name} placeholders; each placeholder is either a
    // special word or a field resolved now. "Page {page} of {pages}" gives Literal "Page ",
    // Special Page, Literal " of ", Special Pages. An empty pattern gives no parts, so isEmpty()
    // is true. A "}" with no "{" before it stays in the literal text.
    Template text(const QString& pattern, bool pageFields = false) const {
        static const std::pair<const char*, Template::Special> kSpecials[] = {
            {"printDate", Template::Special::PrintDate}, {"title", Template::Special::Title},
            {"subject", Template::Special::Subject},     {"chapter", Template::Special::Chapter},
            {"page", Template::Special::Page},           {"pages", Template::Special::Pages},
            {"chapters", Template::Special::Chapters},   {"server", Template::Special::Server},
        };
        Template result;
        qsizetype at = 0;
        while (at < pattern.size()) {
            const qsizetype open = pattern.indexOf(u'{', at);
            if (open < 0) {
                result.parts.push_back({Template::PartKind::Literal, pattern.mid(at), {}, {}});
                break;
            }
            if (open > at)
                result.parts.push_back(
                    {Template::PartKind::Literal, pattern.mid(at, open - at), {}, {}});
            const qsizetype close = pattern.indexOf(u'}', open);
            if (close < 0)
                fail(QStringLiteral("\"{\" without \"}\" in \"%1\"").arg(pattern));
            const QString name = pattern.mid(open + 1, close - open - 1);
            Template::Part part;
            bool special = false;
            // Special words are matched before fields, so a field called title can be reached only
            // in qualified form, as {File.title}.
            for (const auto& [word, kind] : kSpecials) {
                if (name == QLatin1String(word)) {
                    // page, pages and chapter are accepted only where pageFields is set, which
                    // readRunning does for <header> and <footer>.
                    if (!pageFields &&
                        (kind == Template::Special::Page || kind == Template::Special::Pages ||
                         kind == Template::Special::Chapter))
                        fail(QStringLiteral("{%1} belongs in <header> and <footer>").arg(name));
                    part.kind = Template::PartKind::Special;
                    part.special = kind;
                    special = true;
                }
            }
            if (!special) {
                part.kind = Template::PartKind::Field;
                part.field = field(name);
            }
            result.parts.push_back(part);
            at = close + 1;
        }
        return result;
    }
    // source="File" link="Field,DetailField=MasterField": the source's file goes into scope.
    Source source(const QXmlStreamAttributes& attributes, bool needed = true) {
        // With no source, file stays -1, meaning the record already in scope. needed=false allows
        // that, but a link without a source is always refused.
        Source result;
        if (!attributes.hasAttribute(QLatin1String("source"))) {
            if (needed)
                fail(QStringLiteral("<%1> needs the attribute source").arg(m_xml.name()));
            if (attributes.hasAttribute(QLatin1String("link")))
                fail(QStringLiteral("link without source"));
            return result;
        }
        result.file = file(attributes.value(QLatin1String("source")).toString());
        const QStringList& fields =
            m_definition.files[static_cast<std::size_t>(result.file)].fields;
        const QString link = attributes.value(QLatin1String("link")).toString();
        // Each comma-separated pair has the form Detail=Master. Detail is a field of the source
        // file. Master is resolved by field() in the current scope, which does not yet hold the
        // source file, because callers push it afterwards. A lone name stands for both sides, so
        // link="Owner,TableName=Name" pairs Owner with Owner and TableName with Name. Empty pieces
        // are skipped, and a second "=" fails.
        for (const QString& pair : link.split(u',', Qt::SkipEmptyParts)) {
            const QStringList sides = pair.trimmed().split(u'=');
            const QString detail = sides.front().trimmed();
            const QString master = sides.size() > 1 ? sides[1].trimmed() : detail;
            const qsizetype at = fields.indexOf(detail);
            if (sides.size() > 2 || at < 0)
                fail(QStringLiteral("unknown field \"%1\" in link \"%2\"").arg(detail, link));
            result.links.push_back({static_cast<int>(at), field(master)});
        }
        return result;
    }

    // paper means A4 when it is absent. "auto" leaves the size as it is and only sets
    // paperFromSystem. A margins value sets all four sides to the same number of millimetres, from
    // 5 to 50.
    void readPage(ReportDefinition& d) {
        const auto a = attributes({QStringLiteral("paper"), QStringLiteral("margins")});
        const QString paper = a.value(QLatin1String("paper")).toString();
        if (paper == QLatin1String("A4") || paper.isEmpty())
            d.pageSize = {210.0, 297.0};
        else if (paper == QLatin1String("Letter"))
            d.pageSize = {215.9, 279.4};
        else if (paper == QLatin1String("auto"))
            d.paperFromSystem = true;
        else
            fail(QStringLiteral("unknown paper \"%1\" (A4, Letter or auto)").arg(paper));
        if (a.hasAttribute(QLatin1String("margins"))) {
            const double m =
                number(a.value(QLatin1String("margins")).toString(), "margins", 5.0, 50.0);
            d.margins = {m, m, m, m};
        }
        noChildren();
    }
    // A report may hold several <files> elements. They add to the same list, and a name declared
    // twice across them fails.
    void readFiles(ReportDefinition& d) {
        attributes({});
        while (nextChild()) {
            expect({QStringLiteral("file")});
            const auto a = attributes(
                {QStringLiteral("name"), QStringLiteral("fields"), QStringLiteral("freeText")});
            FileSpec spec;
            spec.name = required(a, "name");
            // The fields attribute is the '|'-separated header line. fields="Name|Type|Text" gives
            // three fields, and without freeText the free field is the last one, index 2.
            spec.fields = required(a, "fields").split(u'|');
            if (d.fileIndex(spec.name) >= 0)
                fail(QStringLiteral("file \"%1\" declared twice").arg(spec.name));
            spec.freeField = static_cast<int>(spec.fields.size()) - 1;
            if (a.hasAttribute(QLatin1String("freeText"))) {
                const qsizetype at = spec.fields.indexOf(a.value(QLatin1String("freeText")));
                if (at < 0)
                    fail(QStringLiteral("freeText names no field of %1").arg(spec.name));
                spec.freeField = static_cast<int>(at);
            }
            d.files.push_back(spec);
            noChildren();
        }
    }
    // Both sides are optional, and an absent side becomes an empty template. pageFields is true
    // here, so {page}, {pages} and {chapter} are allowed.
    void readRunning(Template& left, Template& right) {
        const auto a = attributes({QStringLiteral("left"), QStringLiteral("right")});
        left = text(a.value(QLatin1String("left")).toString(), true);
        right = text(a.value(QLatin1String("right")).toString(), true);
        noChildren();
    }
    // The title and subtitle are resolved in the report's scope, which holds the subject's file
    // once readSubject has run. Each <property> needs a label and a value.
    void readTitlePage(ReportDefinition& d) {
        const auto a = attributes({QStringLiteral("title"), QStringLiteral("subtitle")});
        d.titlePage = true;
        d.titleText = text(a.value(QLatin1String("title")).toString());
        d.subtitleText = text(a.value(QLatin1String("subtitle")).toString());
        while (nextChild()) {
            expect({QStringLiteral("property")});
            const auto p = attributes({QStringLiteral("label"), QStringLiteral("value")});
            d.titleProperties.emplace_back(required(p, "label"), text(required(p, "value")));
            noChildren();
        }
    }
    // With table set, width (0.1 to 100, a share of the table's width) and align are accepted as
    // well as field and label. align takes only left or right.
    std::vector<Column> readColumns(const char* elementName, bool table) {
        std::vector<Column> columns;
        while (nextChild()) {
            expect({QString::fromLatin1(elementName)});
            const auto a = table ? attributes({QStringLiteral("field"), QStringLiteral("label"),
                                               QStringLiteral("width"), QStringLiteral("align")})
                                 : attributes({QStringLiteral("field"), QStringLiteral("label")});
            Column column;
            column.field = field(required(a, "field"));
            // Without a label, the field attribute as written becomes the heading, so a qualified
            // "File.Name" stays qualified.
            column.label = a.hasAttribute(QLatin1String("label"))
                               ? a.value(QLatin1String("label")).toString()
                               : a.value(QLatin1String("field")).toString();
            if (a.hasAttribute(QLatin1String("width")))
                column.width =
                    number(a.value(QLatin1String("width")).toString(), "width", 0.1, 100);
            const QString align = a.value(QLatin1String("align")).toString();
            if (align == QLatin1String("right"))
                column.align = Align::Right;
            else if (!align.isEmpty() && align != QLatin1String("left"))
                fail(QStringLiteral("align is left or right, not \"%1\"").arg(align));
            columns.push_back(column);
            noChildren();
        }
        return columns;
    }
    // The blocks of an object or group, until the enclosing element ends.
    std::vector<Element> readElements() {
        // Recursive for <group>. Each element pushes its files onto m_scope for its own templates,
        // joins and children. The scope is cut back to its earlier size once the element is done,
        // so siblings never see each other's files.
        std::vector<Element> elements;
        while (nextChild()) {
            expect({QStringLiteral("grid"), QStringLiteral("table"), QStringLiteral("text"),
                    QStringLiteral("group")});
            const std::size_t scope = m_scope.size();
            Element e;
            if (m_xml.name() == QLatin1String("grid")) {
                const auto a = attributes({QStringLiteral("title"), QStringLiteral("source"),
                                           QStringLiteral("link"), QStringLiteral("item"),
                                           QStringLiteral("columns")});
                e.kind = Element::Kind::Grid;
                e.title = a.value(QLatin1String("title")).toString();
                e.source = source(a, false);
                // A grid without a source shows the record already in scope, so nothing is pushed.
                if (e.source.file >= 0)
                    m_scope.push_back(e.source.file);
                if (a.hasAttribute(QLatin1String("columns")))
                    e.columnsPerRow = static_cast<int>(
                        number(a.value(QLatin1String("columns")).toString(), "columns", 1, 3));
                const QString item = a.value(QLatin1String("item")).toString();
                // Joins come first, so that the item title and fields can name their fields.
                std::vector<Column> fields;
                while (nextChild()) {
                    expect({QStringLiteral("join"), QStringLiteral("field")});
                    if (m_xml.name() == QLatin1String("join")) {
                        // Each join is pushed as soon as it is read, so a later join's link can
                        // name fields of an earlier join.
                        if (!fields.empty())
                            fail(QStringLiteral("<join> belongs before the fields"));
                        const auto j =
                            attributes({QStringLiteral("source"), QStringLiteral("link")});
                        e.joins.push_back(source(j));
                        m_scope.push_back(e.joins.back().file);
                        noChildren();
                    } else {
                        const auto f =
                            attributes({QStringLiteral("field"), QStringLiteral("label")});
                        Column column;
                        column.field = field(required(f, "field"));
                        column.label = f.hasAttribute(QLatin1String("label"))
                                           ? f.value(QLatin1String("label")).toString()
                                           : f.value(QLatin1String("field")).toString();
                        fields.push_back(column);
                        noChildren();
                    }
                }
                // Parsed only after the children, so the item title can name fields of the joined
                // files.
                e.itemTitle = text(item);
                e.columns = std::move(fields);
            } else if (m_xml.name() == QLatin1String("table")) {
                const auto a = attributes(
                    {QStringLiteral("title"), QStringLiteral("source"), QStringLiteral("link")});
                e.kind = Element::Kind::Table;
                e.title = a.value(QLatin1String("title")).toString();
                e.source = source(a);
                m_scope.push_back(e.source.file);
                e.columns = readColumns("column", true);
                if (e.columns.empty())
                    fail(QStringLiteral("a <table> needs at least one <column>"));
            } else if (m_xml.name() == QLatin1String("text")) {
                const auto a = attributes({QStringLiteral("title"), QStringLiteral("source"),
                                           QStringLiteral("link"), QStringLiteral("field")});
                e.kind = Element::Kind::Text;
                e.title = a.value(QLatin1String("title")).toString();
                e.source = source(a, false);
                if (e.source.file >= 0)
                    m_scope.push_back(e.source.file);
                // A text block's one column carries the field with no label, at full width and
                // left aligned.
                e.columns.push_back({field(required(a, "field")), {}, 1.0, Align::Left});
                noChildren();
            } else {
                const auto a = attributes({QStringLiteral("title"), QStringLiteral("source"),
                                           QStringLiteral("link"), QStringLiteral("item")});
                e.kind = Element::Kind::Group;
                e.title = a.value(QLatin1String("title")).toString();
                e.source = source(a);
                m_scope.push_back(e.source.file);
                // A group's source and item are both required, and its children see the group's
                // file innermost.
                e.itemTitle = text(required(a, "item"));
                e.children = readElements();
            }
            m_scope.resize(scope);
            elements.push_back(std::move(e));
        }
        return elements;
    }
    // The chapter's source is required and is the only file in scope for the object title and
    // elements. It is popped once they are read.
    void readChapter(ReportDefinition& d) {
        const auto a = attributes({QStringLiteral("title"), QStringLiteral("source"),
                                   QStringLiteral("link"), QStringLiteral("object")});
        Chapter chapter;
        chapter.title = required(a, "title");
        chapter.source = source(a);
        m_scope.push_back(chapter.source.file);
        chapter.objectTitle = text(required(a, "object"));
        chapter.elements = readElements();
        m_scope.pop_back();
        d.chapters.push_back(std::move(chapter));
    }

    // Fills m_definition directly; d is only a shorter name for it, and file() and field() read
    // the declared files from the same object.
    ReportDefinition readReport() {
        ReportDefinition& d = m_definition;
        const auto a = attributes({QStringLiteral("name"), QStringLiteral("title"),
                                   QStringLiteral("subjectSource"), QStringLiteral("subject"),
                                   QStringLiteral("font"), QStringLiteral("monoFont")});
        d.name = m_wanted;
        d.title = a.value(QLatin1String("title")).toString();
        if (a.hasAttribute(QLatin1String("font")))
            d.font = a.value(QLatin1String("font")).toString();
        if (a.hasAttribute(QLatin1String("monoFont")))
            d.monoFont = a.value(QLatin1String("monoFont")).toString();
        const QString subjectSource = a.value(QLatin1String("subjectSource")).toString();
        const QString subject = a.value(QLatin1String("subject")).toString();
        bool subjectRead = false;
        // Runs once, lazily: at the first element other than <page> and <files>, or at the end if
        // there is none. This ensures the subject's file is declared and pushed before the header,
        // footer, title page and contents are read.
        const auto readSubject = [&] {
            // The subject's record stays in scope for the title page and the running matter.
            if (subjectRead)
                return;
            subjectRead = true;
            if (!subjectSource.isEmpty()) {
                d.subjectSource.file = file(subjectSource);
                m_scope.push_back(d.subjectSource.file);
            }
            d.subject = text(subject);
        };
        while (nextChild()) {
            expect({QStringLiteral("page"), QStringLiteral("files"), QStringLiteral("header"),
                    QStringLiteral("footer"), QStringLiteral("titlePage"),
                    QStringLiteral("contents"), QStringLiteral("chapter")});
            const auto name = m_xml.name();
            if (name == QLatin1String("files")) {
                // Once the subject is read, templates may already have named fields, so a later
                // <files> is refused. <page> may stand anywhere.
                if (subjectRead)
                    fail(QStringLiteral("<files> belongs before the report's content"));
                readFiles(d);
                continue;
            }
            if (name == QLatin1String("page")) {
                readPage(d);
                continue;
            }
            readSubject();
            if (name == QLatin1String("header")) {
                readRunning(d.headerLeft, d.headerRight);
            } else if (name == QLatin1String("footer")) {
                readRunning(d.footerLeft, d.footerRight);
            } else if (name == QLatin1String("titlePage")) {
                readTitlePage(d);
            } else if (name == QLatin1String("contents")) {
                const auto c = attributes({QStringLiteral("title"), QStringLiteral("depth")});
                d.contents = true;
                d.contentsTitle = c.value(QLatin1String("title")).toString();
                if (c.hasAttribute(QLatin1String("depth")))
                    d.contentsDepth = static_cast<int>(
                        number(c.value(QLatin1String("depth")).toString(), "depth", 1, 2));
                noChildren();
            } else {
                // The saved scope holds the subject's file. Restoring it lets a header, footer or
                // title page that comes after a chapter still see that file.
                const std::vector<int> saved = m_scope;
                m_scope.clear(); // chapters see only their own records
                readChapter(d);
                m_scope = saved;
            }
        }
        // Makes sure the subject template is parsed, and its source file resolved, even for a
        // report with only <page> and <files>.
        readSubject();
        m_scope.clear();
        // The definition is moved out of the parser rather than copied.
        return std::move(m_definition);
    }

    QXmlStreamReader m_xml;
    QString m_path;
    QString m_wanted;
    ReportDefinition m_definition;
    std::vector<int> m_scope; // files whose record is in scope, outermost first
};

} // namespace

// The file closes when `file` goes out of scope, whether parsing returns or throws. A failure to
// open, for any reason, is reported as file not found.
ReportDefinition readDefinition(const QString& path, const QString& name) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw RuntimeError(err::kFileNotFound, QStringLiteral("File not found: %1").arg(path));
    Parser parser(&file, path, name);
    return parser.run();
}

} // namespace platform::report
