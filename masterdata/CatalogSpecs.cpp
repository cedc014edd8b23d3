/*
 * Describes two catalog tables for the shared tree code, each spec built once on first use and
 * handed out by reference; only the partner types set Maker::Server, while goods keep the default
 * maker.
 */
#include "masterdata/CatalogSpecs.h"

const CatalogTreeSpec& GoodsCatalogTreeSpec()
{
    static const CatalogTreeSpec s = [] {
        CatalogTreeSpec t;
        t.table = QStringLiteral("GoodsMulu");
        t.idColumn = QStringLiteral("MuluID");
        t.nameColumn = QStringLiteral("MuluName");
        return t;
    }();
    return s;
}

const CatalogTreeSpec& PartnerTypeTreeSpec()
{
    static const CatalogTreeSpec s = [] {
        CatalogTreeSpec t;
        t.table = QStringLiteral("TYClient");
        t.idColumn = QStringLiteral("TypeID");
        t.nameColumn = QStringLiteral("TypeName");
        t.maker = CatalogTreeSpec::Maker::Server;
        return t;
    }();
    return s;
}
