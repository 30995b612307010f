#include "invoicing/Registration.h"

#include "framework/Repository.h"
#include "invoicing/CashDocBO.h"
#include "invoicing/CashDocBOL.h"
#include "invoicing/MemoBO.h"
#include "invoicing/MemoBOL.h"
#include "invoicing/PartyAcctBO.h"
#include "invoicing/PartyAcctBOL.h"
#include "invoicing/TermsBO.h"
#include "invoicing/TermsBOL.h"
#include "invoicing/TradeInvBO.h"
#include "invoicing/TradeInvBOL.h"

void RegisterInvoicing(TdmContext& context) {
    context.BusinessObjects.Register(QStringLiteral("Terms"),
                                     [] { return std::make_unique<TboTerms>(); });
    context.BusinessObjectLists.Register(QStringLiteral("Terms"),
                                         [] { return std::make_unique<TbolTerms>(); });
    context.BusinessObjects.Register(QStringLiteral("CustAcct"),
                                     [] { return std::make_unique<TboCustAcct>(); });
    context.BusinessObjectLists.Register(QStringLiteral("CustAcct"),
                                         [] { return std::make_unique<TbolCustAcct>(); });
    context.BusinessObjects.Register(QStringLiteral("VendAcct"),
                                     [] { return std::make_unique<TboVendAcct>(); });
    context.BusinessObjectLists.Register(QStringLiteral("VendAcct"),
                                         [] { return std::make_unique<TbolVendAcct>(); });
    context.BusinessObjects.Register(QStringLiteral("SalesInv"),
                                     [] { return std::make_unique<TboSalesInv>(); });
    context.BusinessObjectLists.Register(QStringLiteral("SalesInv"),
                                         [] { return std::make_unique<TbolSalesInv>(); });
    context.BusinessObjects.Register(QStringLiteral("PurcInv"),
                                     [] { return std::make_unique<TboPurcInv>(); });
    context.BusinessObjectLists.Register(QStringLiteral("PurcInv"),
                                         [] { return std::make_unique<TbolPurcInv>(); });
    context.BusinessObjects.Register(QStringLiteral("CreditMemo"),
                                     [] { return std::make_unique<TboCreditMemo>(); });
    context.BusinessObjectLists.Register(QStringLiteral("CreditMemo"),
                                         [] { return std::make_unique<TbolCreditMemo>(); });
    context.BusinessObjects.Register(QStringLiteral("DebitMemo"),
                                     [] { return std::make_unique<TboDebitMemo>(); });
    context.BusinessObjectLists.Register(QStringLiteral("DebitMemo"),
                                         [] { return std::make_unique<TbolDebitMemo>(); });
    context.BusinessObjects.Register(QStringLiteral("CashReceipt"),
                                     [] { return std::make_unique<TboCashReceipt>(); });
    context.BusinessObjectLists.Register(QStringLiteral("CashReceipt"),
                                         [] { return std::make_unique<TbolCashReceipt>(); });
    context.BusinessObjects.Register(QStringLiteral("CashDisburse"),
                                     [] { return std::make_unique<TboCashDisburse>(); });
    context.BusinessObjectLists.Register(QStringLiteral("CashDisburse"),
                                         [] { return std::make_unique<TbolCashDisburse>(); });
}
