#pragma once
// The program-wide state: created at start-up, read and written by name by every subsystem.
// It lives inside a Context (no globals), so tests can hold several at once.
#include <QColor>
#include <QString>
#include <QStringList>

namespace ktv {

// The logged-in user (empty before login).
struct User {
    qint64 id = 0;
    QString name;
    QString hash;    // stored password hash
    QString machine; // computer the user is bound to
    QString rights;  // rights text
    int admin = 0;   // 1 = administrator
    bool valid = false;

    bool isEmpty() const { return !valid; }
};

inline const char *const kDefaultSalt =
    "7f3e0c9a5d2b8e14c6a0f7d3b9e5c1a8f2d6b0e4c8a3f7d1b5e9c2a6f0d4b8e3";

struct ProgramState {
    bool LGLOBALSQLDEBUG = false;
    QString CSALT = QString::fromLatin1(kDefaultSalt);
    bool LSUDO = false;
    QString PROGNEV = QStringLiteral("Nuvra Selvio 3.8");

    QColor AHATTERSZIN{217, 221, 162};
    QColor CHATTER{71, 89, 135};
    QColor SZIN_KEK{65, 105, 225};
    QColor SZIN_KEKES{0, 0, 255};
    QColor SZIN_HALVKEK{108, 108, 255};
    QColor SZIN_FEKETE{0, 0, 0};
    QColor SZIN_PIROS{255, 0, 0};
    QColor SZIN_FEHER{255, 255, 255};
    QColor SZIN_ZOLD{0, 89, 45};
    QColor SZIN_SZURKE{128, 128, 128};

    // The nine code lists of the Rendszer folder.
    QStringList TIPUSTOMB, FIZMODTOMB, MERTEKEGYSEG, CSOPFIZ, TPANASZ, TKAT, CIKKCSOP, DIGITTYPE,
        KORLEVELMODOK;

    QStringList BEFIZTIPUSOK{QStringLiteral("DÍJBESZEDŐ"),       QStringLiteral("PTAR"),
                             QStringLiteral("BEHAJTHATATLAN"),   QStringLiteral("TICKET"),
                             QStringLiteral("BÍRÓSÁGI VÉGREH."), QStringLiteral("VISSZAUTALÁS")};
    QStringList KEZBESITES{QStringLiteral("Dijbeszedo"), QStringLiteral("Kihordo"),
                           QStringLiteral("Posta"),      QStringLiteral("Email"),
                           QStringLiteral("Egyeb"),      QStringLiteral("Reszletes"),
                           QStringLiteral("Plusz1"),     QStringLiteral("Plusz2"),
                           QStringLiteral("SargaCsekk")};
    // Company data: name, address, tax number, bank account, e-mail, phone.
    QStringList CEGTOMB{QString()};
    QString FTPIC = QStringLiteral("999 999 999");
    User AUSER;
    // Operator's default address: postcode, town, street, public-space type, house number.
    // The company's seat, written as the issuer's address of the audit export.
    QStringList ACEG{QStringLiteral("7621"), QStringLiteral("Pécs"), QStringLiteral("Rákóczi"),
                     QStringLiteral("út"), QStringLiteral("17")};
    QString CSERVERTABLE = QStringLiteral("Rendszer/Server.Dbf");

    // Main connection settings (chosen at login).
    QString CSERVER, CDATABASE, CUSER, CPASSWORD;
    int CPORT = 3306;
    bool LDEV = false;
    bool LSQLERROR = false;

    // Ticketing connection settings (read from ktv.ini on each connect).
    QString CTICKETSERVER, CTICKETDATABASE, CTICKETUSER, CTICKETPASSWORD;
    int CTICKETPORT = 3306;

    // Set by the customer desk.
    QString AKTPARTID;
    QString AKTPARTNAMEADDRESS;
    int NFOGRIDPOZ = 0;
    bool DEBUGMODE = false;

    // Company name from CEGTOMB, empty when not loaded.
    QString companyName() const { return CEGTOMB.value(0); }
};

} // namespace ktv
