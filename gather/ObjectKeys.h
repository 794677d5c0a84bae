#pragma once

#include "options/OptionTrees.h"
#include "platform/RuntimeError.h"
#include "platform/catalogue/Catalogue.h"

#include <QString>

#include <optional>

// Finding the catalogue object that an option tree node's key "[owner].[name]" stands for.
//
// The keys are built without escaping, so an owner or a name that holds "]" or "].[" makes the
// key ambiguous: "[a]b].[t]" is the owner "a]b" and the table "t", and "[dbo].[x].[y]" can be
// the owner "dbo" with the name "x].[y" as well as the owner "dbo].[x" with the name "y". Every
// "].[" of the key is a possible place where the owner ends; they are tried from the left and
// the first that names an object of the collection wins. For the usual key, with no bracket in
// the owner, the first try is the plain split at the first "]".
template <class T>
const T& FetchByObjectKey(const catalogue::Collection<T>& objects, const QString& key) {
    static const QString separator = QStringLiteral("].[");
    const bool bracketed =
        key.size() >= 2 && key.startsWith(QLatin1Char('[')) && key.endsWith(QLatin1Char(']'));
    std::optional<platform::RuntimeError> firstFailure;
    if (bracketed) {
        for (qsizetype at = key.indexOf(separator, 1); at >= 0 && at + 3 < key.size();
             at = key.indexOf(separator, at + 1)) {
            const QString owner = key.mid(1, at - 1);
            const QString name = key.mid(at + 3, key.size() - at - 4);
            try {
                return objects.item(name, owner);
            } catch (const platform::RuntimeError& error) {
                // Only "not found" lets another split be tried; a dropped object is not found
                // either, and its error is the one raised when no split names an object.
                if (error.number() != catalogue::err::kNameNotFound)
                    throw;
                if (!firstFailure)
                    firstFailure = error;
            }
        }
    }
    if (firstFailure)
        throw *firstFailure;
    const options::ObjectName split = options::SplitObjectKey(key, true);
    return objects.item(split.name, split.owner);
}
