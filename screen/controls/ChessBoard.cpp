/*
 * Keeps a chess position as text, draws it into an off-screen image and turns mouse gestures into
 * moves. The base class owns the text, the image and a copy of the letters last painted; the
 * derived class adds moves, history and the mouse. A press lifts a piece out of the text, dragging
 * moves a sprite, and the release puts the piece back before ExecMove is tried. ExecMove asks the
 * owner's handler, changes the squares, swaps the side and records the result.
 */
#include "screen/controls/ChessBoard.h"

#include "screen/platform/vcl/ActnList.h"
#include "engine/ports/Dialogs.h"
#include "screen/platform/vcl/TCanvas.h"

#include <QIcon>
#include <QPainter>

#include <cctype>

namespace vorngrafica {

namespace {

constexpr int kPositionLength = 70;

bool IsLower(char c)
{
    // The cast matters because the ctype functions are undefined for negative char values.
    return std::islower(static_cast<unsigned char>(c)) != 0;
}

bool IsUpper(char c)
{
    return std::isupper(static_cast<unsigned char>(c)) != 0;
}

char Upper(char c)
{
    return static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
}

char Lower(char c)
{
    return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
}

// The piece a promotion answer names: bishop, knight, queen or rook, by the Italian or the English initial.
char PromotionPiece(const QString& answer)
{
    // Anything not listed gives a queen, including an empty answer and a character outside
    // Latin-1, which toLatin1 turns into 0.
    switch (answer.isEmpty() ? 'Q' : answer.at(0).toUpper().toLatin1()) {
    case 'A':
    case 'B':
        return 'B';
    case 'C':
    case 'N':
        return 'N';
    case 'R':
    case 'T':
        return 'R';
    default:
        return 'Q';
    }
}

}  // namespace

// ---- TChessBoardBase

TChessBoardBase::TChessBoardBase(QWidget* parent) : vcl::TGraphicControl(parent)
{
    SetCursor(CursorReady);
}

TChessBoardBase::~TChessBoardBase() = default;

void TChessBoardBase::SetBackColor(vcl::TColor color)
{
    backColor_ = color;
    update();
}

vcl::TImageList* TChessBoardBase::Pictures() const
{
    return pictures_;
}

void TChessBoardBase::SetPictures(vcl::TImageList* pictures)
{
    pictures_ = pictures;
    // The saved cell belongs to the old image and its cell size, so it is dropped together with
    // it. Without usable pictures board_ stays null, and Paint then fills the control with the
    // background colour.
    board_ = QImage();
    background_ = QImage();
    backgroundRect_ = QRect();
    cellWidth_ = cellHeight_ = 0;
    if (pictures != nullptr && pictures->Width() > 0 && pictures->Height() > 0) {
        cellWidth_ = pictures->Width();
        cellHeight_ = pictures->Height();
        board_ = QImage(8 * cellWidth_, 8 * cellHeight_, QImage::Format_RGB32);
        board_.fill(Qt::white);
        resize(board_.size());
        PaintedPosition.clear();
    }
    RePaint();
}

void TChessBoardBase::SetPosition(const std::string& position)
{
    StorePositionText(position);
    RePaint();
}

void TChessBoardBase::SetBlackAtBottom(bool value)
{
    blackAtBottom_ = value;
    // The letters are unchanged but every square moves on screen, so comparing letters would skip
    // them all; clearing the copy forces a full redraw.
    PaintedPosition.clear();
    RePaint();
}

void TChessBoardBase::StorePositionText(const std::string& position)
{
    // The text always ends up 70 characters long, which the direct accesses to position_[64] and
    // position_[65] rely on. A shorter input keeps the defaults for the rest, so an empty one
    // gives an empty board with White to move; a longer one is cut.
    std::string text = std::string(64, '-') + "W+++++";
    text.replace(0, std::min<std::size_t>(position.size(), kPositionLength), position, 0, kPositionLength);
    position_ = text;
}

int TChessBoardBase::Colonna(int x) const
{
    // Works from the control's current width, not the cell size, because Paint stretches the image
    // over the whole control. With a width of 400, x = 130 gives column 2, or 5 when Black is at
    // the bottom.
    const int column = width() > 0 ? x * 8 / width() : 0;
    return blackAtBottom_ ? 7 - column : column;
}

int TChessBoardBase::Riga(int y) const
{
    const int row = height() > 0 ? y * 8 / height() : 0;
    return blackAtBottom_ ? 7 - row : row;
}

int TChessBoardBase::CoordinataX(int column) const
{
    return blackAtBottom_ ? width() - (column + 1) * width() / 8 : column * width() / 8;
}

int TChessBoardBase::CoordinataY(int row) const
{
    return blackAtBottom_ ? height() - (row + 1) * height() / 8 : row * height() / 8;
}

char TChessBoardBase::Pezzo(int square) const
{
    return square >= 0 && square < kPositionLength ? position_[static_cast<std::size_t>(square)] : '\0';
}

int TChessBoardBase::IndiceCasa(const std::string& text)
{
    const char file = text.size() > 0 ? text[0] : '\0';
    const char rank = text.size() > 1 ? text[1] : '\0';
    // For "e2" this is 4 + 8 * 6 = 52, and Coordinate turns 52 back into "e2". A missing character
    // counts as 0, which puts the result beyond 63.
    return (file - 'a') + 8 * ('8' - rank);
}

std::string TChessBoardBase::Coordinate(int square)
{
    return {static_cast<char>('a' + square % 8), static_cast<char>('8' - square / 8)};
}

bool TChessBoardBase::IsSquareName(const std::string& text)
{
    return text.size() >= 2 && text[0] >= 'a' && text[0] <= 'h' && text[1] >= '1' && text[1] <= '8';
}

char& TChessBoardBase::Cell(int index)
{
    return index >= 0 && index < 64 ? position_[static_cast<std::size_t>(index)] : spare_;
}

void TChessBoardBase::SetLetter(int square, char letter)
{
    Cell(square) = letter;
    if (square >= 0 && square < 64)
        DisegnaPezzo(square);
}

void TChessBoardBase::CancellaPezzo(int square)
{
    SetLetter(square, '-');
}

int TChessBoardBase::IconaPezzo(char letter) const
{
    const std::size_t at = EngineInitials.find(letter);
    // The first two images are the empty squares, hence the 2: with the default EngineInitials 'k'
    // gives 2 and 'P' gives 13. A letter not in the list gives 0.
    return letter != '\0' && at != std::string::npos ? static_cast<int>(at) + 2 : 0;
}

void TChessBoardBase::DisegnaPezzo(int image, int x, bool sprite, int y)
{
    if (board_.isNull())
        return;
    QPainter painter(&board_);
    if (sprite) {
        // The order matters: the cell under the previous sprite is restored first, then the new
        // cell is copied, and only then is the piece drawn. Copying earlier would save pixels of
        // the old sprite and leave a trail. The cell may overhang the board while dragging;
        // QImage::copy accepts that and the painter clips it.
        if (!backgroundRect_.isNull())
            painter.drawImage(backgroundRect_.topLeft(), background_);
        backgroundRect_ = QRect(x, y, cellWidth_, cellHeight_);
        background_ = board_.copy(backgroundRect_);
    }
    if (image >= 0 && pictures_ != nullptr && image < pictures_->Count())
        painter.drawPixmap(x, y, pictures_->Icon(image).pixmap(cellWidth_, cellHeight_));
    update();
}

void TChessBoardBase::DisegnaPezzo(int column, int row)
{
    if (column < 0 || column > 7 || row < 0 || row > 7)
        return;
    // These are pixels of the board image, counted in cells, unlike CoordinataX and CoordinataY,
    // which use the control's size.
    const int x = (blackAtBottom_ ? 7 - column : column) * cellWidth_;
    const int y = (blackAtBottom_ ? 7 - row : row) * cellHeight_;
    const int square = Casa(column, row);
    const char letter = position_[static_cast<std::size_t>(square)];
    // The square image goes first and covers whatever was there; the piece is laid over it. An
    // even sum is a light square, as for a8 (0 + 0) and h1 (7 + 7).
    DisegnaPezzo((column + row) % 2, x, false, y);
    if (EngineInitials.find(letter) != std::string::npos)
        DisegnaPezzo(IconaPezzo(letter), x, false, y);
    // A cleared copy is left empty here, so the next RePaint still draws every square.
    if (PaintedPosition.size() == position_.size())
        PaintedPosition[static_cast<std::size_t>(square)] = letter;
}

void TChessBoardBase::DisegnaPezzo(int square)
{
    DisegnaPezzo(ColonnaCasa(square), RigaCasa(square));
}

void TChessBoardBase::RePaint()
{
    if (!board_.isNull()) {
        for (int row = 0; row < 8; ++row)
            for (int column = 0; column < 8; ++column) {
                const std::size_t square = static_cast<std::size_t>(Casa(column, row));
                if (square < PaintedPosition.size() && PaintedPosition[square] == position_[square])
                    continue;
                DisegnaPezzo(column, row);
            }
        PaintedPosition = position_;
    }
    update();
}

void TChessBoardBase::Paint()
{
    vcl::TCanvas* canvas = Canvas();
    if (board_.isNull()) {
        canvas->Brush().SetColor(backColor_);
        canvas->FillRect(vcl::Rect(0, 0, width(), height()));
        return;
    }
    if (QPainter* painter = canvas->Painter())
        painter->drawImage(rect(), board_);
}

void TChessBoardBase::DragSprite(int x, int y)
{
    DisegnaPezzo(IconaPezzo(SelectedPiece), x - cellWidth_ / 2, true, y - cellHeight_ / 2);
}

void TChessBoardBase::DropPiece()
{
    // The pixels under the sprite come back before the letter does, since SetLetter redraws only
    // the home square. Emptying the rectangle stops the next drag from pasting this old cell.
    // After a click without movement there is no sprite, and only the letter is restored.
    if (!backgroundRect_.isNull() && !board_.isNull()) {
        QPainter(&board_).drawImage(backgroundRect_.topLeft(), background_);
        backgroundRect_ = QRect();
    }
    SetLetter(SelectedSquare, SelectedPiece);
}

// ---- TChessBoard

TChessBoard::TChessBoard(QWidget* parent) : TChessBoardBase(parent)
{
    SetPosition(kStartingPosition);
    // The history starts with the opening position, the entry MoveBack never removes.
    StorePosition();
}

void TChessBoard::SetPosition(const std::string& position)
{
    // Forces a redraw of squares whose letters are the same, which also wipes any sprite left on
    // the image.
    PaintedPosition.clear();
    TChessBoardBase::SetPosition(position);
}

void TChessBoard::SetSideToMove(char side)
{
    if (side == 'W' || side == 'B')
        position_[64] = side;
}

void TChessBoard::ImpostaPezzo(int square, char letter)
{
    SetLetter(square, letter);
}

void TChessBoard::SpostaPezzo(int from, int to, char promotion)
{
    // Both letters are read before any square changes; the en passant test below needs to know
    // whether the target was empty.
    const char mover = Cell(from);
    const char captured = Cell(to);
    position_[65] = '-';
    CancellaPezzo(to);
    SetLetter(to, mover);
    CancellaPezzo(from);
    if (mover == 'K' || mover == 'k') {
        // Castling is recognised only by the king moving two squares, and a second call moves the
        // rook. From e1 (60) to g1 (62) the rook goes from 63 to 61; to c1 (58) it goes from 56 to
        // 59.
        if (to - from == -2)
            SpostaPezzo(to - 2, to + 1, '\0');
        else if (to - from == 2)
            SpostaPezzo(to + 1, from + 1, '\0');
    } else if (mover == 'P' || mover == 'p') {
        // A pawn changing file onto an empty square is an en passant capture. The captured pawn
        // stands on the target's file and the mover's row: for e5 to d6 (28 to 19) square 27, d5,
        // is cleared.
        if (ColonnaCasa(from) != ColonnaCasa(to) && captured == '-') {
            CancellaPezzo(Casa(ColonnaCasa(to), RigaCasa(from)));
        } else if (RigaCasa(to) == 0 || RigaCasa(to) == 7) {
            char piece = promotion;
            if (piece == '\0')
                piece = PromotionPiece(vcl::InputBox(QStringLiteral("Promote to:"),
                                                     QStringLiteral("Queen/Rook/Bishop/Nut"), QStringLiteral("Q")));
            piece = Upper(piece);
            // The piece takes the pawn's case, so a white pawn promoted with 'Q' becomes 'q'.
            SetLetter(to, IsLower(mover) ? Lower(piece) : piece);
        } else if (RigaCasa(to) - RigaCasa(from) == 2 || RigaCasa(to) - RigaCasa(from) == -2) {
            // A double step records its file, 'e' for e2e4; the reset at the top clears it at the
            // next move.
            position_[65] = static_cast<char>('a' + ColonnaCasa(to));
        }
    }
}

void TChessBoard::SpostaPezzo(const std::string& move)
{
    // The length is tested before the second substr, which throws when its start is past the end
    // of the text.
    if (!IsSquareName(move.substr(0, 2)) || move.size() < 4 || !IsSquareName(move.substr(2, 2)))
        return;
    SpostaPezzo(IndiceCasa(move.substr(0, 2)), IndiceCasa(move.substr(2, 2)), move.size() > 4 ? move[4] : '\0');
}

void TChessBoard::SpostaPezzoXY(int from, int x, int y)
{
    SpostaPezzo(from, SquareAt(x, y), '\0');
}

bool TChessBoard::ExecMove(const std::string& move)
{
    if (move.size() < 4 || !IsSquareName(move.substr(0, 2)) || !IsSquareName(move.substr(2, 2))) {
        LastMove.clear();
        return false;
    }
    // The handler gets no move argument, so the text must be in LastMove before the call. It is
    // also read back from there, so a change the handler makes is what gets played. With no
    // handler, every well-formed move is accepted.
    LastMove = move;
    bool legal = true;
    if (OnValidateMove)
        OnValidateMove(this, legal);
    if (!legal) {
        LastMove.clear();
        return false;
    }
    SpostaPezzo(LastMove);
    // The side is swapped before storing, so each history entry already says who moves next.
    SwapSideToMove();
    StorePosition();
    Moves.push_back(LastMove);
    if (OnAfterMove)
        OnAfterMove(this, LastMove);
    return true;
}

bool TChessBoard::SetPositionFromFEN(const std::string& text)
{
    std::string result = std::string(64, '-') + "W+++++";
    int square = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c >= '0' && c <= '9') {
            square += c - '0';
        } else if (c == '/') {
            // A row left short is completed: square 11 jumps to 16. After a full row the index is
            // already a multiple of 8 and stays.
            if (square % 8 != 0)
                square = (square / 8 + 1) * 8;
        } else if (c == ' ') {
            // Reading stops at the side to move; the castling and en passant fields of the text
            // are not taken over. Without a space White is to move.
            result[64] = i + 1 < text.size() && text[i + 1] == 'w' ? 'W' : 'B';
            break;
        } else {
            // Too many squares end the parsing before SetPosition, so the board keeps its old
            // position.
            if (square < 0 || square > 63)
                return false;
            // FEN writes White in upper case and this board in lower case, so the case is swapped.
            result[static_cast<std::size_t>(square)] = IsLower(c) ? Upper(c) : Lower(c);
            ++square;
        }
    }
    SetPosition(result);
    return true;
}

void TChessBoard::StorePosition()
{
    History.push_back(position_);
}

void TChessBoard::MoveBack(int n)
{
    if (History.size() <= 1)
        return;
    // At least one entry is kept: with 5 entries, n = 2 keeps 3 and n = 9 keeps 1. Zero or a
    // negative n drops nothing and only shows the last stored position again.
    const std::size_t keep = n > 0 ? std::max<std::size_t>(1, History.size() - std::min<std::size_t>(History.size(), n))
                                   : History.size();
    History.resize(keep);
    SetPosition(History.back());
}

void TChessBoard::ResetGame()
{
    Moves.clear();
    History.clear();
    // Uses the StartingPosition member, which the owner can change, not the constant.
    SetPosition(StartingPosition);
    StorePosition();
    if (OnGameRestarted)
        OnGameRestarted(this);
}

std::string TChessBoard::GetMove(int n) const
{
    // Moves are numbered from 1; any other number gives an empty text.
    return n >= 1 && n <= static_cast<int>(Moves.size()) ? Moves[static_cast<std::size_t>(n - 1)] : std::string();
}

void TChessBoard::MouseDown(vcl::TMouseButton button, vcl::TShiftState shift, int x, int y)
{
    if (button == vcl::mbLeft) {
        // Set even when no piece is picked up, so until the release MouseMove neither drags nor
        // changes the cursor.
        pressed_ = true;
        const int square = SquareAt(x, y);
        const char piece = Pezzo(square);
        if ((WhiteToMove() && IsLower(piece)) || (!WhiteToMove() && IsUpper(piece))) {
            SelectedSquare = square;
            SelectedPiece = piece;
            LastMove = Coordinate(square);
            // The piece leaves position_ during the drag, and its square is redrawn empty before
            // the first sprite saves a cell. DropPiece puts it back.
            CancellaPezzo(square);
        } else {
            SelectedSquare = -1;
            SelectedPiece = 0;
        }
    }
    TChessBoardBase::MouseDown(button, shift, x, y);
}

void TChessBoard::MouseMove(vcl::TShiftState shift, int x, int y)
{
    if (pressed_ && SelectedSquare >= 0) {
        DragSprite(x, y);
    } else if (!pressed_) {
        const char piece = Pezzo(SquareAt(x, y));
        const bool movable = (WhiteToMove() && IsLower(piece)) || (!WhiteToMove() && IsUpper(piece));
        SetCursor(movable ? CursorReady : CursorLocked);
        SelectedSquare = -1;
        SelectedPiece = 0;
    }
    TChessBoardBase::MouseMove(shift, x, y);
}

void TChessBoard::MouseUp(vcl::TMouseButton button, vcl::TShiftState shift, int x, int y)
{
    if (button == vcl::mbLeft) {
        pressed_ = false;
        if (SelectedSquare >= 0) {
            const int from = SelectedSquare;
            // Must come before the selection is cleared, which it reads, and before ExecMove, so
            // that the handler sees the full position and SpostaPezzo finds the piece on its
            // square.
            DropPiece();
            SelectedSquare = -1;
            SelectedPiece = 0;
            const int to = SquareAt(x, y);
            // A release outside the control is no move: at x = width() the column would be 8,
            // which Casa folds into the next row. Releasing on the starting square just puts the
            // piece back.
            if (rect().contains(x, y) && to != from && ExecMove(Coordinate(from) + Coordinate(to)) && OnAfterUserMove)
                OnAfterUserMove(this, LastMove);
        }
    }
    TChessBoardBase::MouseUp(button, shift, x, y);
}

}  // namespace vorngrafica
