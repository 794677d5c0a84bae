#include "platform/pdf/PdfNavigation.h"

#include "platform/RuntimeError.h"
#include "platform/SafeFile.h"

#include <QFile>

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <exception>

namespace platform::pdf {

namespace {

constexpr double kPointsPerMm = 72.0 / 25.4;

using Handle = QPDFObjectHandle;

std::string utf8(const QString& text) {
    return text.toStdString();
}

// The pages of the file with the top edge of each, in PDF units (from the bottom).
struct PageTable {
    std::vector<Handle> pages;
    std::vector<double> tops;
    std::vector<double> lefts;

    explicit PageTable(QPDF& pdf) {
        for (QPDFPageObjectHelper& page : QPDFPageDocumentHelper(pdf).getAllPages()) {
            const Handle::Rectangle box = page.getMediaBox().getArrayAsRectangle();
            pages.push_back(page.getObjectHandle());
            tops.push_back(box.ury);
            lefts.push_back(box.llx);
        }
    }
    bool has(int page) const { return page >= 1 && static_cast<std::size_t>(page) <= pages.size(); }
    std::size_t index(int page) const { return static_cast<std::size_t>(page - 1); }
    // [page /XYZ left top null]: the place at the given height, the zoom left as it is.
    Handle destination(const Destination& target) const {
        const std::size_t i = index(target.page);
        return Handle::newArray({pages[i], Handle::newName("/XYZ"), Handle::newReal(lefts[i], 2),
                                 Handle::newReal(tops[i] - target.top * kPointsPerMm, 2),
                                 Handle::newNull()});
    }
};

// Builds the outline tree: /First, /Last, /Prev, /Next, /Parent and /Count on every item.
// Chapters show closed, so that a long report opens as a short list of chapters.
void addOutline(QPDF& pdf, const PageTable& pages, const std::vector<OutlineEntry>& entries) {
    struct Node {
        Handle item;
        int level;
        std::vector<Handle> children;
    };
    Handle root = pdf.makeIndirectObject(Handle::newDictionary());
    root.replaceKey("/Type", Handle::newName("/Outlines"));
    std::vector<Node> stack{{root, 0, {}}};

    auto close = [](Node& node) {
        const auto& kids = node.children;
        if (kids.empty())
            return;
        node.item.replaceKey("/First", kids.front());
        node.item.replaceKey("/Last", kids.back());
        for (std::size_t i = 0; i < kids.size(); ++i) {
            Handle kid = kids[i];
            kid.replaceKey("/Parent", node.item);
            if (i > 0)
                kid.replaceKey("/Prev", kids[i - 1]);
            if (i + 1 < kids.size())
                kid.replaceKey("/Next", kids[i + 1]);
        }
        // The outline root counts its visible items; a closed item the negated number of its
        // children.
        const auto count = static_cast<long long>(kids.size());
        node.item.replaceKey("/Count", Handle::newInteger(node.level == 0 ? count : -count));
    };

    for (const OutlineEntry& entry : entries) {
        if (!pages.has(entry.target.page))
            continue;
        const int level = std::max(entry.level, 1);
        while (stack.back().level >= level) {
            close(stack.back());
            stack.pop_back();
        }
        Handle item = pdf.makeIndirectObject(Handle::newDictionary());
        item.replaceKey("/Title", Handle::newUnicodeString(utf8(entry.title)));
        item.replaceKey("/Dest", pages.destination(entry.target));
        stack.back().children.push_back(item);
        stack.push_back({item, level, {}});
    }
    while (!stack.empty()) {
        close(stack.back());
        stack.pop_back();
    }
    Handle catalog = pdf.getRoot();
    catalog.replaceKey("/Outlines", root);
    // Readers open with the outline shown.
    if (!entries.empty())
        catalog.replaceKey("/PageMode", Handle::newName("/UseOutlines"));
}

void addLinks(QPDF& pdf, const PageTable& pages, const std::vector<LinkArea>& links) {
    for (const LinkArea& link : links) {
        if (!pages.has(link.page) || !pages.has(link.target.page))
            continue;
        const std::size_t i = pages.index(link.page);
        const double left = pages.lefts[i];
        const double top = pages.tops[i];
        const QRectF& a = link.area;
        Handle annotation = pdf.makeIndirectObject(Handle::newDictionary());
        annotation.replaceKey("/Type", Handle::newName("/Annot"));
        annotation.replaceKey("/Subtype", Handle::newName("/Link"));
        annotation.replaceKey("/Rect",
                              Handle::newArray(Handle::Rectangle(
                                  left + a.left() * kPointsPerMm, top - a.bottom() * kPointsPerMm,
                                  left + a.right() * kPointsPerMm, top - a.top() * kPointsPerMm)));
        annotation.replaceKey("/Border",
                              Handle::newArray({Handle::newInteger(0), Handle::newInteger(0),
                                                Handle::newInteger(0)}));
        annotation.replaceKey("/Dest", pages.destination(link.target));
        Handle page = pages.pages[i];
        Handle annots = page.getKey("/Annots");
        if (!annots.isArray()) {
            annots = Handle::newArray();
            page.replaceKey("/Annots", annots);
        }
        annots.appendItem(annotation);
    }
}

QString xmlEscaped(const QString& text) {
    return text.toHtmlEscaped();
}

// The document information, in the information dictionary and in the XMP metadata stream,
// which some readers prefer: both say the same.
void setInfo(QPDF& pdf, const DocumentInfo& info) {
    Handle trailer = pdf.getTrailer();
    Handle dictionary = trailer.getKey("/Info");
    if (!dictionary.isDictionary()) {
        dictionary = pdf.makeIndirectObject(Handle::newDictionary());
        trailer.replaceKey("/Info", dictionary);
    }
    dictionary.replaceKey("/Title", Handle::newUnicodeString(utf8(info.title)));
    dictionary.replaceKey("/Subject", Handle::newUnicodeString(utf8(info.subject)));
    dictionary.replaceKey("/Creator", Handle::newUnicodeString(utf8(info.creator)));
    const QString producer =
        dictionary.getKey("/Producer").isString()
            ? QString::fromStdString(dictionary.getKey("/Producer").getUTF8Value())
            : QString();

    const QString xmp =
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
                 xmlEscaped(producer));
    Handle metadata = pdf.newStream(xmp.toStdString());
    metadata.getDict().replaceKey("/Type", Handle::newName("/Metadata"));
    metadata.getDict().replaceKey("/Subtype", Handle::newName("/XML"));
    pdf.getRoot().replaceKey("/Metadata", metadata);
}

} // namespace

void addNavigation(const QString& path, const Navigation& navigation) {
    // The file is read while the new one is written, so the new one goes beside it first.
    try {
        QPDF pdf;
        pdf.processFile(QFile::encodeName(path).constData());
        const PageTable pages(pdf);
        addOutline(pdf, pages, navigation.outline);
        addLinks(pdf, pages, navigation.links);
        setInfo(pdf, navigation.info);
        writeFileReplacing(path, [&](const QString& temporary) {
            // The writer keeps the name's pointer until it is done: the bytes must outlive it.
            const QByteArray name = QFile::encodeName(temporary);
            QPDFWriter writer(pdf, name.constData());
            writer.setObjectStreamMode(qpdf_o_generate);
            writer.write();
        });
    } catch (const RuntimeError&) {
        throw;
    } catch (const std::exception& error) {
        throw RuntimeError(err::kPathFileAccess, QString::fromLocal8Bit(error.what()));
    }
}

} // namespace platform::pdf
