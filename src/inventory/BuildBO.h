#pragma once

#include "framework/BusinessObject.h"
#include "framework/TableSql.h"
#include "inventory/StockPosting.h"
#include "ledger/LedgerPosting.h"
#include "util/Money.h"

#include <QString>

#include <vector>

// A build or unbuild of an assembly (an item of kind 3) from the components
// of its bill of materials (table Part), read when the build is saved.
//
// Qty above zero builds: each component leaves stock at its cost method's
// cost (the bill's quantity per assembly times Qty, rounded to two
// decimals), and the assemblies come in at the sum of what the components
// cost. Qty below zero unbuilds: the assemblies leave at their own cost
// method's cost, and the components come back sharing that cost in
// proportion to their cost prices times their quantities (by quantity when
// no component has a cost price), so no value is left behind in the
// assembly's layers. Zero moves nothing but still locks the assembly. The
// value moves between the control accounts of the items only.
//
// Refusals, before anything is written: an item that is not an assembly, an
// assembly without components, an assembly that is its own component, and
// stock that would go below zero while negative stock is not allowed (the
// stock part's message names the item and what is on hand).
class TboBuild : public TBusinessObject {
public:
    TboBuild();
    ~TboBuild() override;

    QString Caption() const override { return QStringLiteral("Build"); }

protected:
    void LoadRecord(int id) override;
    void ValidateRules() override;
    void DoPost() override;
    void DeleteRecord() override;
    void BuildPosting() override;

private:
    struct Component {
        int itemId = 0;
        QString name;
        double qty = 0; // for all the assemblies of this build
        Money costPrice;
    };
    std::vector<Component> readComponents(int assembly, const QString& assemblyName);
    void validateAssembly(const Field& f);
    void postItem(int itemId, Money debit, Money credit);
    void build(int assembly, double qty, const std::vector<Component>& parts);
    void unbuild(int assembly, double qty, const std::vector<Component>& parts);

    // Stock first: its moves post their costs before the ledger plans.
    TStockPosting stock_;
    TLedgerPosting posting_;
    TableSql sql_;
    Money issued_;              // a build's components, as they are issued
    std::vector<Money> shares_; // an unbuild's components, once the assembly left
};
