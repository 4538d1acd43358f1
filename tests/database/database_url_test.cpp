#include "common/error.h"
#include "database/database_catalog.h"
#include "database/database_url.h"

#include <gtest/gtest.h>

using namespace tavrune;

TEST(DatabaseUrl, NamesTheServerAndNeverTakesAPassword)
{
    const DatabaseUrl pg = parseDatabaseUrl(u"postgresql://ann@db.example:5433/sales?schema=hr"_qs);
    EXPECT_EQ(pg.kind, DatabaseKind::PostgreSql);
    EXPECT_EQ(pg.host, u"db.example");
    EXPECT_EQ(pg.port, 5433);
    EXPECT_EQ(pg.user, u"ann");
    EXPECT_EQ(pg.database, u"sales");
    EXPECT_EQ(pg.schema, u"hr");
    EXPECT_EQ(parseDatabaseUrl(u"postgresql://ann@/sales?host=/run/pg"_qs).host, u"/run/pg");
    EXPECT_EQ(parseDatabaseUrl(u"postgres://h/d"_qs).schema, u"public");
    const DatabaseUrl my = parseDatabaseUrl(u"mysql://root@/shop?socket=/tmp/s.sock"_qs);
    EXPECT_EQ(my.kind, DatabaseKind::MySql);
    EXPECT_EQ(my.socket, u"/tmp/s.sock");
    EXPECT_EQ(my.schema, u"shop");
    EXPECT_EQ(parseDatabaseUrl(u"sqlite:///var/db/x.db"_qs).database, u"/var/db/x.db");
    const DatabaseUrl odbc = parseDatabaseUrl(u"ODBC://a%40b@Sales%20DB?schema=hr"_qs);
    EXPECT_EQ(odbc.kind, DatabaseKind::Odbc);
    EXPECT_EQ(odbc.user, u"a@b");
    EXPECT_EQ(odbc.database, u"Sales DB");
    EXPECT_EQ(odbc.schema, u"hr");
    EXPECT_EQ(parseDatabaseUrl(u"odbc://dsn"_qs).schema, u"");
    for (const QString& bad :
         {u"postgresql://ann:secret@h/d"_qs, u"oracle://h/d"_qs, u"postgresql://h/"_qs,
          u"sqlite://"_qs, u"odbc://ann:secret@dsn"_qs, u"odbc://ann@"_qs, u"odbc://a;b"_qs,
          u"odbc://dsn/db"_qs, u"odbc://x%3Bpwd@dsn"_qs}) {
        try {
            parseDatabaseUrl(bad);
            ADD_FAILURE() << bad.toStdString();
        } catch (const Error& error) {
            EXPECT_FALSE(error.description().contains(u"secret"_qs)) << bad.toStdString();
        }
    }
}

// A named connection leads where the URL of the same parts would, and names
// itself by that URL (the keyring's key).
TEST(DatabaseUrl, ANamedConnectionLeadsWhereItsUrlDoes)
{
    const struct
    {
        ConnectionSetting connection;
        QString url; // empty: refused
    } cases[] = {
        {{u"a"_qs, u"postgresql"_qs, u"db.example"_qs, u"5433"_qs, u"sales"_qs, u"ann"_qs,
          u"hr"_qs},
         u"postgresql://ann@db.example:5433/sales"_qs},
        {{u"b"_qs, u"PostgreSQL"_qs, u"/run/pg"_qs, {}, u"sales"_qs, {}, {}},
         u"postgresql:///sales?host=/run/pg"_qs},
        {{u"c"_qs, u"mysql"_qs, u"/tmp/s.sock"_qs, {}, u"shop"_qs, u"root"_qs, {}},
         u"mysql://root@/shop?socket=/tmp/s.sock"_qs},
        {{u"d"_qs, u"sqlite"_qs, {}, {}, u"/var/db/x.db"_qs, {}, {}}, u"sqlite:///var/db/x.db"_qs},
        {{u"o"_qs, u"odbc"_qs, {}, {}, u"売上 DB"_qs, u"ann"_qs, {}},
         u"odbc://ann@%E5%A3%B2%E4%B8%8A%20DB"_qs},
        {{u"p"_qs, u"odbc"_qs, {}, {}, u"a;b"_qs, {}, {}}, {}},
        {{u"e"_qs, u"postgresql"_qs, u"h"_qs, u"70000"_qs, u"d"_qs, {}, {}}, {}},
        {{u"f"_qs, u"oracle"_qs, u"h"_qs, {}, u"d"_qs, {}, {}}, {}},
        {{u"g"_qs, u"mysql"_qs, u"h"_qs, {}, u" "_qs, {}, {}}, {}},
    };
    for (const auto& c : cases) {
        try {
            const DatabaseUrl url = databaseUrlOf(c.connection);
            EXPECT_EQ(databaseUrlText(url), c.url);
            const DatabaseUrl parsed = parseDatabaseUrl(c.url);
            EXPECT_EQ(std::tie(parsed.host, parsed.port, parsed.database, parsed.socket),
                      std::tie(url.host, url.port, url.database, url.socket))
                << c.url.toStdString();
            EXPECT_EQ(url.schema,
                      c.connection.Schema.isEmpty() && url.kind == DatabaseKind::PostgreSql
                          ? u"public"_qs
                      : url.kind == DatabaseKind::MySql ? url.database
                                                        : c.connection.Schema);
        } catch (const Error& error) {
            EXPECT_TRUE(c.url.isEmpty()) << error.description().toStdString();
            EXPECT_TRUE(error.description().contains(c.connection.Name));
        }
    }
}

// What a catalog says and what a sheet holds meet in the same words.
TEST(DatabaseCatalog, TypesAndDefaultsInTheSheetsWords)
{
    const struct
    {
        QString name, length, scale, text;
    } types[] = {
        {u"character varying"_qs, u"40"_qs, {}, u"VARCHAR(40)"_qs},
        {u"numeric"_qs, u"8"_qs, u"0"_qs, u"NUMERIC(8)"_qs},
        {u"bpchar"_qs, u"4"_qs, {}, u"CHAR(4)"_qs},
        {u"decimal"_qs, u"9"_qs, u"2"_qs, u"NUMERIC(9,2)"_qs},
        {u"int"_qs, u"11"_qs, {}, u"INTEGER"_qs},
        {u"timestamp without time zone"_qs, {}, {}, u"TIMESTAMP"_qs},
    };
    for (const auto& t : types) {
        EXPECT_EQ(canonicalType(t.name, t.length, t.scale).text, t.text) << t.name.toStdString();
    }
    std::vector<TableDefinition> sheets(1);
    ColumnDefinition column;
    column.type = {u"varchar"_qs, u"(10,2)"_qs, {}, {}};
    column.defaultValue = u"'abc'"_qs;
    sheets[0].columns.push_back(column);
    prepareForDatabase(sheets);
    EXPECT_EQ(sheets[0].columns[0].type.text, u"VARCHAR(10,2)");
    EXPECT_EQ(sheets[0].columns[0].defaultValue, u"abc");
}

// What a database keeps not, the sheets' values stand for; over ODBC, what the
// driver gives none of.
TEST(DatabaseCatalog, WhatTheDatabaseKeepsNotIsTakenFromTheSheets)
{
    const struct
    {
        DatabaseKind kind;
        QString comment, title, keptComment, defaultValue;
    } cases[] = {
        {DatabaseKind::Odbc, {}, u"表"_qs, u"備考"_qs, u"0"_qs},
        {DatabaseKind::Odbc, u"x"_qs, {}, u"x"_qs, u"0"_qs},
        {DatabaseKind::PostgreSql, {}, {}, {}, {}},
        {DatabaseKind::Sqlite, {}, u"表"_qs, {}, {}},
    };
    for (const auto& c : cases) {
        std::vector<TableDefinition> database(1);
        database[0].name = u"t"_qs;
        database[0].columns.resize(1);
        database[0].columns[0].title = u"a"_qs;
        database[0].columns[0].comment = c.comment;
        std::vector<TableDefinition> sheets = database;
        sheets[0].name = u"T"_qs;
        sheets[0].title = u"表"_qs;
        sheets[0].columns[0] = {1, u"A"_qs, {}, false, false, u"0"_qs, u"備考"_qs};
        matchWhatTheDatabaseKeeps(database, sheets, c.kind);
        EXPECT_EQ(database[0].title, c.title) << c.comment.toStdString();
        EXPECT_EQ(database[0].columns[0].comment, c.keptComment) << c.comment.toStdString();
        EXPECT_EQ(database[0].columns[0].defaultValue, c.defaultValue) << c.comment.toStdString();
    }
}
