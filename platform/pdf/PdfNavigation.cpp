#include "platform/pdf/PdfNavigation.h"

#include "platform/RuntimeError.h"
#include "platform/SafeFile.h"

#include <QFile>

#include <qpdf/Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdio>
#include <exception>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

// The navigation is appended to the painted file as an incremental update (a PDF's own way of
// changing a finished file: the changed and new objects after the old ones, with a cross-
// reference section of their own that points back to the file's). qpdf reads the file, lazily:
// only the page list and the pages that links and entries name are ever parsed, and the pages'
// content is copied as bytes. Writing the whole file again through qpdf's writer would hold an
// object for everything in the file, some 12 KB a page: 8 GB for a report of 670,000 pages.
// qpdf's writer cannot write an incremental update, so the update's few kinds of objects are
// written here; qpdf still makes the text of every value it takes from the file.

namespace platform::pdf {

namespace {

constexpr double kPointsPerMm = 72.0 / 25.4;

using Handle = QPDFObjectHandle;

std::string utf8(const QString& text) {
    return text.toStdString();
}

// A number with two decimals, whatever the C locale says of decimal points.
std::string number(double value) {
    std::array<char, 32> text{};
    const auto result =
        std::to_chars(text.data(), text.data() + text.size(), value, std::chars_format::fixed, 2);
    return std::string(text.data(), result.ptr);
}

// "N G": an object's number and generation, as references and object headers write them.
std::string numbered(QPDFObjGen id) {
    return std::to_string(id.getObj()) + ' ' + std::to_string(id.getGen());
}

std::string reference(QPDFObjGen id) {
    return numbered(id) + " R";
}

// The text of a dictionary with `more` ("/Key value ...") added at its end.
std::string withEntries(Handle dictionary, const std::string& more) {
    std::string text = dictionary.unparse();
    if (text.size() < 4 || text.compare(text.size() - 2, 2, ">>") != 0)
        throw std::runtime_error("unexpected text of a dictionary: " + text);
    text.insert(text.size() - 2, more + ' ');
    return text;
}

// The pages of the file, found without parsing each: a painted file lists all its pages in
// one /Kids array, read as a list of object numbers. Only the pages a link or an entry names
// are parsed, for their media box.
class PageTable {
public:
    explicit PageTable(QPDF& pdf) : m_pdf(pdf) {
        Handle root = pdf.getRoot().getKey("/Pages");
        Handle kids = root.getKey("/Kids");
        Handle count = root.getKey("/Count");
        if (kids.isArray() && count.isInteger() && count.getIntValue() == kids.getArrayNItems()) {
            for (int i = 0, n = kids.getArrayNItems(); i < n; ++i) {
                Handle kid = kids.getArrayItem(i);
                if (!kid.isIndirect()) {
                    m_ids.clear();
                    break;
                }
                m_ids.push_back(kid.getObjGen());
            }
        }
        if (m_ids.empty())
            readTree();
        else
            m_boxes.resize(m_ids.size());
    }

    bool has(int page) const { return page >= 1 && static_cast<std::size_t>(page) <= m_ids.size(); }
    std::size_t index(int page) const { return static_cast<std::size_t>(page - 1); }
    Handle object(std::size_t i) const { return m_pdf.getObjectByObjGen(m_ids[i]); }

    // The left and top edges of a page, in PDF units (from the bottom).
    std::pair<double, double> edges(std::size_t i) {
        Box& box = m_boxes[i];
        if (!box.known) {
            Handle page = object(i);
            // (qpdf's own isPageObject() reads every page of the file to answer.)
            Handle type = page.isDictionary() ? page.getKey("/Type") : Handle::newNull();
            if (!m_fromTree && !(type.isName() && type.getName() == "/Page")) {
                // Not the flat list it looked like: every page is then found the long way.
                readTree();
                if (i >= m_ids.size())
                    throw std::runtime_error("the file's list of pages is damaged");
                return edges(i);
            }
            const Handle::Rectangle media =
                QPDFPageObjectHelper(page).getMediaBox().getArrayAsRectangle();
            box = {media.llx, media.ury, true};
        }
        return {box.left, box.top};
    }

    // [page /XYZ left top null]: the place at the given height, the zoom left as it is.
    std::string destination(const Destination& target) {
        const std::size_t i = index(target.page);
        const auto [left, top] = edges(i);
        return '[' + reference(m_ids[i]) + " /XYZ " + number(left) + ' ' +
               number(top - target.top * kPointsPerMm) + " null]";
    }

private:
    struct Box {
        double left = 0;
        double top = 0;
        bool known = false;
    };

    void readTree() {
        m_ids.clear();
        for (QPDFPageObjectHelper& page : QPDFPageDocumentHelper(m_pdf).getAllPages())
            m_ids.push_back(page.getObjectHandle().getObjGen());
        m_boxes.assign(m_ids.size(), Box{});
        m_fromTree = true;
    }

    QPDF& m_pdf;
    bool m_fromTree = false;
    std::vector<QPDFObjGen> m_ids;
    std::vector<Box> m_boxes;
};

// Where an object of the file lies: its number, generation and offset.
struct XrefEntry {
    int object = 0;
    int generation = 0;
    long long offset = 0;
};

// The objects of an incremental update: new ones numbered from the file's size on, and new
// texts of objects the file has.
class Update {
public:
    explicit Update(int firstNew) : m_next(firstNew) {}

    QPDFObjGen reserve() { return QPDFObjGen(m_next++, 0); }
    int size() const { return m_next; }

    void add(QPDFObjGen id, std::string_view body) {
        m_offsets.emplace_back(id, m_text.size());
        m_text += numbered(id) + " obj\n";
        m_text += body;
        m_text += "\nendobj\n";
    }

    // The update's objects, cross-reference section and trailer, for a file whose first
    // `base` bytes are the old file. With `old` (every object of the old file) the section is
    // a whole table that replaces the file's own; without it, it lists the update's objects
    // and the trailer points back to the file's table.
    const std::string& finish(long long base, const std::string& trailer,
                              std::vector<XrefEntry> old) {
        const bool whole = !old.empty();
        for (const auto& [id, at] : m_offsets)
            old.push_back({id.getObj(), id.getGen(), base + static_cast<long long>(at)});
        // The update's text of an object replaces the file's.
        std::stable_sort(old.begin(), old.end(), [](const XrefEntry& a, const XrefEntry& b) {
            return a.object < b.object;
        });
        std::vector<XrefEntry> entries;
        if (whole)
            entries.push_back({0, 65535, -1}); // the head of the (empty) list of free objects
        for (std::size_t i = 0; i < old.size(); ++i)
            if (i + 1 == old.size() || old[i + 1].object != old[i].object)
                if (old[i].object > 0)
                    entries.push_back(old[i]);

        const long long xref = base + static_cast<long long>(m_text.size());
        m_text += "xref\n";
        for (std::size_t i = 0; i < entries.size();) {
            std::size_t end = i + 1;
            while (end < entries.size() && entries[end].object == entries[end - 1].object + 1)
                ++end;
            m_text += std::to_string(entries[i].object) + ' ' + std::to_string(end - i) + '\n';
            for (; i < end; ++i) {
                // Every entry is exactly 20 bytes.
                std::array<char, 48> entry{};
                if (entries[i].offset < 0)
                    std::snprintf(entry.data(), entry.size(), "0000000000 %05d f\r\n",
                                  entries[i].generation);
                else
                    std::snprintf(entry.data(), entry.size(), "%010lld %05d n\r\n",
                                  entries[i].offset, entries[i].generation);
                m_text += entry.data();
            }
        }
        m_text += "trailer\n" + trailer + "\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
        return m_text;
    }

private:
    int m_next;
    std::string m_text;
    std::vector<std::pair<QPDFObjGen, std::size_t>> m_offsets;
};

// Builds the outline tree: /First, /Last, /Prev, /Next, /Parent and /Count on every item.
// Chapters show closed, so that a long report opens as a short list of chapters. Returns the
// outline's root.
QPDFObjGen addOutline(Update& update, PageTable& pages, const std::vector<OutlineEntry>& entries) {
    struct Item {
        Item(QPDFObjGen object, std::string text, int depth)
            : id(object), body(std::move(text)), level(depth) {}
        QPDFObjGen id;
        std::string body; // title and destination
        int level = 0;
        QPDFObjGen parent, prev, next, first, last;
        long long count = 0;
        std::vector<std::size_t> kids; // while the item is open
    };
    std::vector<Item> items;
    items.emplace_back(update.reserve(), "/Type /Outlines", 0);
    std::vector<std::size_t> stack{0};

    auto close = [&](std::size_t node) {
        const std::vector<std::size_t> kids = std::move(items[node].kids);
        if (kids.empty())
            return;
        Item& item = items[node];
        item.first = items[kids.front()].id;
        item.last = items[kids.back()].id;
        for (std::size_t i = 0; i < kids.size(); ++i) {
            Item& kid = items[kids[i]];
            kid.parent = item.id;
            if (i > 0)
                kid.prev = items[kids[i - 1]].id;
            if (i + 1 < kids.size())
                kid.next = items[kids[i + 1]].id;
        }
        // The outline root counts its visible items; a closed item the negated number of its
        // children.
        const auto count = static_cast<long long>(kids.size());
        item.count = item.level == 0 ? count : -count;
    };

    for (const OutlineEntry& entry : entries) {
        if (!pages.has(entry.target.page))
            continue;
        const int level = std::max(entry.level, 1);
        while (items[stack.back()].level >= level) {
            close(stack.back());
            stack.pop_back();
        }
        items.emplace_back(update.reserve(),
                           "/Title " + Handle::newUnicodeString(utf8(entry.title)).unparse() +
                               " /Dest " + pages.destination(entry.target),
                           level);
        items[stack.back()].kids.push_back(items.size() - 1);
        stack.push_back(items.size() - 1);
    }
    while (!stack.empty()) {
        close(stack.back());
        stack.pop_back();
    }
    const auto entry = [](const char* key, QPDFObjGen id) {
        return id.isIndirect() ? std::string(" ") + key + ' ' + reference(id) : std::string();
    };
    for (const Item& item : items) {
        std::string text = "<< " + item.body + entry("/Parent", item.parent) +
                           entry("/Prev", item.prev) + entry("/Next", item.next) +
                           entry("/First", item.first) + entry("/Last", item.last);
        if (item.first.isIndirect())
            text += " /Count " + std::to_string(item.count);
        update.add(item.id, text + " >>");
    }
    return items.front().id;
}

void addLinks(Update& update, PageTable& pages, const std::vector<LinkArea>& links) {
    // The new annotations of each page, in the order given.
    std::map<std::size_t, std::string> annotations;
    for (const LinkArea& link : links) {
        if (!pages.has(link.page) || !pages.has(link.target.page))
            continue;
        const std::size_t i = pages.index(link.page);
        const auto [left, top] = pages.edges(i);
        const QRectF& a = link.area;
        const QPDFObjGen id = update.reserve();
        update.add(id, "<< /Type /Annot /Subtype /Link /Rect [" +
                           number(left + a.left() * kPointsPerMm) + ' ' +
                           number(top - a.bottom() * kPointsPerMm) + ' ' +
                           number(left + a.right() * kPointsPerMm) + ' ' +
                           number(top - a.top() * kPointsPerMm) + "] /Border [0 0 0] /Dest " +
                           pages.destination(link.target) + " >>");
        annotations[i] += ' ' + reference(id);
    }
    for (const auto& [i, added] : annotations) {
        Handle page = pages.object(i);
        Handle annots = page.getKey("/Annots");
        std::string kept;
        if (annots.isArray())
            for (Handle item : annots.aitems())
                kept += ' ' + item.unparse();
        // The page gets a list of its own: the painter gives each page one, but in other files
        // one list object may serve several pages, which would all get the links.
        Handle copy = page.shallowCopy();
        copy.removeKey("/Annots");
        update.add(page.getObjGen(), withEntries(copy, "/Annots [" + kept + added + " ]"));
    }
}

QString xmlEscaped(const QString& text) {
    return text.toHtmlEscaped();
}

// The document information, in the information dictionary and in the XMP metadata stream,
// which some readers prefer: both say the same. Returns the information dictionary's object
// and the metadata stream's.
std::pair<QPDFObjGen, QPDFObjGen> addInfo(QPDF& pdf, Update& update, const DocumentInfo& info) {
    Handle old = pdf.getTrailer().getKey("/Info");
    Handle dictionary = old.isDictionary() ? old.shallowCopy() : Handle::newDictionary();
    const QPDFObjGen id =
        old.isDictionary() && old.isIndirect() ? old.getObjGen() : update.reserve();
    const QString producer =
        dictionary.getKey("/Producer").isString()
            ? QString::fromStdString(dictionary.getKey("/Producer").getUTF8Value())
            : QString();
    dictionary.replaceKey("/Title", Handle::newUnicodeString(utf8(info.title)));
    dictionary.replaceKey("/Subject", Handle::newUnicodeString(utf8(info.subject)));
    dictionary.replaceKey("/Creator", Handle::newUnicodeString(utf8(info.creator)));
    update.add(id, dictionary.unparse());

    const std::string xmp =
        QStringLiteral(
            "<?xpacket begin=\"\uFEFF\" id=\"W5M0MpCehiHzreSzNTczkc9d\"?>\n"
            "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\">\n"
            "<rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\">\n"
            "<rdf:Description rdf:about=\"\" xmlns:dc=\"http://purl.org/dc/elements/1.1/\"\n"
            " xmlns:xmp=\"http://ns.adobe.com/xap/1.0/\" "
            "xmlns:pdf=\"http://ns.adobe.com/pdf/1.3/\">\n"
            "<dc:title><rdf:Alt><rdf:li xml:lang=\"x-default\">%1</rdf:li></rdf:Alt></dc:title>\n"
            "<dc:description><rdf:Alt><rdf:li xml:lang=\"x-default\">%2</rdf:li></rdf:Alt>"
            "</dc:description>\n"
            "<xmp:CreatorTool>%3</xmp:CreatorTool>\n"
            "<pdf:Producer>%4</pdf:Producer>\n"
            "</rdf:Description>\n"
            "</rdf:RDF>\n"
            "</x:xmpmeta>\n"
            "<?xpacket end=\"w\"?>")
            .arg(xmlEscaped(info.title), xmlEscaped(info.subject), xmlEscaped(info.creator),
                 xmlEscaped(producer))
            .toStdString();
    const QPDFObjGen metadata = update.reserve();
    update.add(metadata, "<< /Type /Metadata /Subtype /XML /Length " + std::to_string(xmp.size()) +
                             " >>\nstream\n" + xmp + "\nendstream");
    return {id, metadata};
}

// Where the file's last cross-reference section starts, when it is a table (not a stream) and
// the file's last bytes say so plainly; -1 otherwise.
long long lastXrefTable(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    const qint64 size = file.size();
    file.seek(std::max<qint64>(0, size - 1024));
    const QByteArray tail = file.read(1024);
    const qsizetype at = tail.lastIndexOf("startxref");
    if (at < 0)
        return -1;
    bool ok = false;
    const long long offset =
        tail.mid(at + 9).trimmed().split('\n').value(0).trimmed().toLongLong(&ok);
    if (!ok || offset < 0 || offset >= size || !file.seek(offset) || file.read(4) != "xref")
        return -1;
    return offset;
}

// The bytes the update is appended to: the file itself, or (for a file that cannot take an
// update as it is) the same document written again by qpdf with a plain cross-reference table.
struct Source {
    QString path;
    std::shared_ptr<Buffer> rewritten;
    long long xref = -1; // the file's last table, which an update of a few objects points back to
};

void copyInto(QFile& out, const Source& source, const QString& target) {
    auto fail = [&] {
        throw RuntimeError(err::kPathFileAccess, out.errorString() + ": " + target);
    };
    if (source.rewritten) {
        const auto* bytes = reinterpret_cast<const char*>(source.rewritten->getBuffer());
        if (out.write(bytes, static_cast<qint64>(source.rewritten->getSize())) !=
            static_cast<qint64>(source.rewritten->getSize()))
            fail();
        return;
    }
    QFile in(source.path);
    if (!in.open(QIODevice::ReadOnly))
        throw RuntimeError(err::kPathFileAccess, in.errorString() + ": " + source.path);
    QByteArray block;
    while (!(block = in.read(qint64(1) << 20)).isEmpty())
        if (out.write(block) != block.size())
            fail();
    if (in.error() != QFileDevice::NoError)
        throw RuntimeError(err::kPathFileAccess, in.errorString() + ": " + source.path);
}

// Every object of a file that qpdf read, where each lies; empty when some object lies in an
// object stream (which a plain table cannot name).
std::vector<XrefEntry> objectsOf(QPDF& pdf) {
    std::vector<XrefEntry> objects;
    for (const auto& [id, entry] : pdf.getXRefTable()) {
        if (entry.getType() != 1)
            return {};
        objects.push_back({id.getObj(), id.getGen(), entry.getOffset()});
    }
    return objects;
}

} // namespace

void addNavigation(const QString& path, const Navigation& navigation) {
    try {
        // qpdf keeps the file names it is given: they must outlive its objects.
        const QByteArray name = QFile::encodeName(path);
        Source source{path, nullptr, lastXrefTable(path)};
        auto pdf = std::make_unique<QPDF>();
        pdf->setSuppressWarnings(true);
        pdf->processFile(name.constData());
        // A file whose table qpdf had to rebuild gets a whole new table in the update. The
        // painter's own files need it beyond 2 GB, where it writes offsets as negative numbers.
        std::vector<XrefEntry> objects;
        if (pdf->anyWarnings())
            objects = objectsOf(*pdf);
        const bool asItIs =
            !pdf->isEncrypted() && (!objects.empty() || (source.xref >= 0 && !pdf->anyWarnings()));
        if (!asItIs) {
            // Not as the painter writes them (a cross-reference stream, object streams,
            // encryption): the same document with a plain table first.
            QPDFWriter writer(*pdf);
            writer.setOutputMemory();
            writer.setObjectStreamMode(qpdf_o_disable);
            writer.setPreserveEncryption(false);
            writer.write();
            source.rewritten = writer.getBufferSharedPointer();
            pdf = std::make_unique<QPDF>();
            pdf->setSuppressWarnings(true);
            pdf->processMemoryFile("rewritten",
                                   reinterpret_cast<const char*>(source.rewritten->getBuffer()),
                                   source.rewritten->getSize());
            // Its table, which qpdf has just read, goes whole into the update.
            objects = objectsOf(*pdf);
        }

        Handle trailer = pdf->getTrailer();
        Update update(static_cast<int>(trailer.getKey("/Size").getIntValue()));
        PageTable pages(*pdf);
        const QPDFObjGen outline = addOutline(update, pages, navigation.outline);
        addLinks(update, pages, navigation.links);
        const auto [info, metadata] = addInfo(*pdf, update, navigation.info);

        Handle root = pdf->getRoot();
        Handle catalog = root.shallowCopy();
        catalog.removeKey("/Outlines");
        catalog.removeKey("/Metadata");
        std::string more = "/Outlines " + reference(outline) + " /Metadata " + reference(metadata);
        // Readers open with the outline shown.
        if (!navigation.outline.empty()) {
            catalog.removeKey("/PageMode");
            more += " /PageMode /UseOutlines";
        }
        update.add(root.getObjGen(), withEntries(catalog, more));

        // The trailer keeps what the file's says (its /ID, say) beside the update's own.
        Handle next = Handle::newDictionary();
        for (const auto& [key, value] : trailer.ditems())
            if (key != "/Size" && key != "/Prev" && key != "/XRefStm" && key != "/Root" &&
                key != "/Info")
                next.replaceKey(key, value);
        std::string entries = "/Size " + std::to_string(update.size()) + " /Root " +
                              reference(root.getObjGen()) + " /Info " + reference(info);
        if (objects.empty())
            entries += " /Prev " + std::to_string(source.xref);
        const std::string nextTrailer = withEntries(next, entries);
        pdf.reset(); // what qpdf read is no longer needed

        writeFileReplacing(path, [&](const QString& temporary) {
            QFile out(temporary);
            if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
                throw RuntimeError(err::kPathFileAccess, out.errorString() + ": " + temporary);
            copyInto(out, source, path);
            // The update starts on a line of its own.
            if (!out.write("\n", 1))
                throw RuntimeError(err::kPathFileAccess, out.errorString() + ": " + path);
            const std::string& text = update.finish(out.pos(), nextTrailer, std::move(objects));
            if (out.write(text.data(), static_cast<qint64>(text.size())) !=
                    static_cast<qint64>(text.size()) ||
                !out.flush())
                throw RuntimeError(err::kPathFileAccess, out.errorString() + ": " + path);
        });
    } catch (const RuntimeError&) {
        throw;
    } catch (const std::exception& error) {
        throw RuntimeError(err::kPathFileAccess, QString::fromLocal8Bit(error.what()));
    }
}

} // namespace platform::pdf
