/*
 * Plays, undoes and sets up chess positions by mouse or by text. The position is one string:
 * entries 0 to 63 are the squares, 64 the side to move, 65 the en-passant file or '+', 66 to 69
 * the castling rights. A press lifts a piece; the release drops it back and passes both
 * coordinates to Move, which asks OnValidateMove, applies the special moves, swaps the side and
 * stores the result. ResetGame puts the starting position into History, which then stays one entry
 * longer than Moves while moves are played and taken back.
 */
#include "screen/controls/GraphicChessBoard.h"

#include "engine/common/clsVCLApplication.h"

#include <QApplication>

#include <cctype>
#include <string_view>

namespace vorngrafica {

namespace {

char Letter(const std::string& initials, std::size_t index)
{
    return index < initials.size() ? initials[index] : '\0';
}

// A missing initial comes back from Letter as '\0', so the first test keeps a short set of
// initials from matching an empty letter.
bool IsPiece(const std::string& initials, char letter, std::size_t white, std::size_t black)
{
    return letter != '\0' && (letter == Letter(initials, white) || letter == Letter(initials, black));
}

}  // namespace

TGraphicChessBoard::TGraphicChessBoard(QWidget* parent) : TChessBoardBase(parent)
{
    Beep = [] {
        if (condavero::clsVCLApplication* application = condavero::clsVCLApplication::Application())
            application->Beep();
        else
            QApplication::beep();
    };
    SetLocked(false);
    PaintedPosition.clear();
    RePaint();
}

void TGraphicChessBoard::SetLocked(bool value)
{
    locked_ = value;
    SetCursor(value ? CursorLocked : CursorReady);
}

void TGraphicChessBoard::SetSideToMove(char side)
{
    if (side == 'W' || side == 'B')
        position_[64] = side;
}

bool TGraphicChessBoard::Move(const std::string& move)
{
    try {
        return MoveUnchecked(move);
    } catch (const std::exception&) {
        return false;
    }
}

bool TGraphicChessBoard::MoveUnchecked(const std::string& move)
{
    if (move.size() < 4)
        return false;
    const int from = IndiceCasa(move.substr(0, 2));
    const int to = IndiceCasa(move.substr(2, 2));
    const char promotion = move.size() > 4 ? move[4] : '\0';
    if (from == to)
        return false;
    const char mover = Cell(from);
    // Set before the handler runs, so that OnValidateMove can read the proposed move from
    // LastMove. Without a handler the move counts as legal.
    LastMove = move;
    bool legal = true;
    if (OnValidateMove)
        OnValidateMove(this, legal);
    if (!legal) {
        LastMove.clear();
        return false;
    }
    const bool white = WhiteToMove();
    // The en-passant chance lasts one move: it is wiped here and set again below only by a two-row
    // pawn advance.
    position_[65] = '+';
    int victim = -1;
    if (IsPiece(EngineInitials, mover, 5, 11)) {
        const int columns = ColonnaCasa(from) - ColonnaCasa(to);
        // A pawn that changes column onto an empty square captures en passant. White moves towards
        // lower indices, so its victim stands one row higher: landing on 19 removes the pawn on
        // 27.
        if (columns % 2 != 0 && Cell(to) == '-')
            victim = white ? to + 8 : to - 8;
        else if (to - from == 16 || to - from == -16)
            position_[65] = static_cast<char>('a' + ColonnaCasa(from));
    } else if (IsPiece(EngineInitials, mover, 0, 6)) {
        // A king moving two squares castles, and the rook jumps over it: a king landing on 58
        // (column 2) brings the rook from 56 to 59, one landing on 62 brings it from 63 to 61.
        if (to - from == 2 || to - from == -2) {
            if (ColonnaCasa(to) == 2)
                SpostaPezzo(to - 2, to + 1);
            else
                SpostaPezzo(to + 1, to - 1);
            // Entries 66 and 67 are White's rights with the rook of the last and of the first
            // column, 68 and 69 the same for Black.
            position_[white ? 66 : 68] = '-';
            position_[white ? 67 : 69] = '-';
        }
    } else if (IsPiece(EngineInitials, mover, 2, 8)) {
        if (from == 0 || from == 56)
            position_[white ? 67 : 69] = '-';
        else if (from == 7 || from == 63)
            position_[white ? 66 : 68] = '-';
    }
    // White pieces are lowercase, so e7e8Q yields 'q'. The letter changes on the origin square and
    // SpostaPezzo then carries it to the target.
    if (promotion != '\0')
        Cell(from) = static_cast<char>(white ? std::tolower(static_cast<unsigned char>(promotion))
                                             : std::toupper(static_cast<unsigned char>(promotion)));
    SpostaPezzo(from, to);
    if (victim >= 0)
        CancellaPezzo(victim);
    SwapSide();
    // The handler sees the side already swapped, but History and Moves do not hold this move yet.
    if (AfterMove)
        AfterMove(this);
    StorePosition();
    return true;
}

void TGraphicChessBoard::MoveBack(int n)
{
    // After a reset and two moves, History holds three entries and Moves two. MoveBack(1) shows
    // the position after the first move; MoveBack(5) pops all three, beeps on the third and falls
    // back to StartingPosition.
    for (int i = 0; i < n && !History.empty(); ++i) {
        History.pop_back();
        if (Moves.empty())
            Beep();
        else
            Moves.pop_back();
    }
    StorePositionText(History.empty() ? StartingPosition : History.back());
    PaintedPosition.clear();
    RePaint();
}

bool TGraphicChessBoard::SetSquare(const std::string& command)
{
    if (command.empty())
        return false;
    const char c = command[0];
    if (c == '#') {
        ClearPosition();
        placingWhite_ = true;
    } else if (c == 'c') {
        placingWhite_ = !placingWhite_;
    } else if (const std::size_t kind = std::string_view("KQRBNP").find(c);
               kind != std::string_view::npos && command.size() >= 3) {
        // The initials list the six white pieces first, then the six black ones in the same order:
        // a knight is entry 4 for White and 10 for Black.
        ImpostaPezzo(Letter(EngineInitials, kind + (placingWhite_ ? 0 : 6)), IndiceCasa(command.substr(1, 2)));
    }
    return true;
}

void TGraphicChessBoard::ClearPosition()
{
    for (int square = 0; square < 64; ++square)
        CancellaPezzo(square);
}

void TGraphicChessBoard::ResetGame()
{
    Moves.clear();
    History.clear();
    SetPosition(StartingPosition);
    History.push_back(position_);
    if (OnGameRestarted)
        OnGameRestarted(this);
}

std::string TGraphicChessBoard::GetMove(int n) const
{
    // Moves are numbered from 1: GetMove(1) reads Moves[0], and a number out of range gives an
    // empty string.
    return n >= 1 && n <= static_cast<int>(Moves.size()) ? Moves[static_cast<std::size_t>(n - 1)] : std::string();
}

void TGraphicChessBoard::StorePosition()
{
    History.push_back(position_);
    Moves.push_back(LastMove);
}

void TGraphicChessBoard::ImpostaPezzo(char letter, int square)
{
    SetLetter(square, letter);
}

void TGraphicChessBoard::SpostaPezzo(int from, int to)
{
    // The origin is cleared last, so the two squares must differ or the piece would vanish.
    const char mover = Cell(from);
    SetLetter(to, mover);
    CancellaPezzo(from);
}

void TGraphicChessBoard::SpostaPezzo(int from, int x, int y)
{
    SpostaPezzo(from, SquareAt(x, y));
}

void TGraphicChessBoard::SpostaPezzo(const std::string& move)
{
    if (move.size() >= 4)
        SpostaPezzo(IndiceCasa(move.substr(0, 2)), IndiceCasa(move.substr(2, 2)));
}

void TGraphicChessBoard::MouseDown(vcl::TMouseButton button, vcl::TShiftState shift, int x, int y)
{
    if (button == vcl::mbLeft && !locked_) {
        pressed_ = true;
        SelectedSquare = -1;
        SelectedPiece = 0;
        const int square = SquareAt(x, y);
        const char piece = Pezzo(square);
        if (piece != '-' && piece != '\0') {
            LastMove = Coordinate(square);
            // Only a piece of the side to move is lifted; a press on another piece just leaves its
            // square in LastMove.
            if (WhiteToMove() ? piece >= 'a' : piece < 'a') {
                SelectedSquare = square;
                SelectedPiece = piece;
                CancellaPezzo(square);
            }
        }
    }
    TChessBoardBase::MouseDown(button, shift, x, y);
}

void TGraphicChessBoard::MouseMove(vcl::TShiftState shift, int x, int y)
{
    if (!locked_ && pressed_ && SelectedSquare >= 0)
        DragSprite(x, y);
    TChessBoardBase::MouseMove(shift, x, y);
}

void TGraphicChessBoard::MouseUp(vcl::TMouseButton button, vcl::TShiftState shift, int x, int y)
{
    if (button == vcl::mbLeft && !locked_) {
        pressed_ = false;
        if (SelectedSquare >= 0) {
            const int from = SelectedSquare;
            // The press took the piece off its square, and Move reads the mover from there, so the
            // piece must be dropped before Move is called.
            DropPiece();
            SelectedSquare = -1;
            SelectedPiece = 0;
            // Released off the board, the piece simply goes back.
            if (rect().contains(x, y))
                Move(Coordinate(from) + Coordinate(SquareAt(x, y)));
        }
    }
    TChessBoardBase::MouseUp(button, shift, x, y);
}

}  // namespace vorngrafica
