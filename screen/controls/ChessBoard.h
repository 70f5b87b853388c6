#pragma once

// Chess boards drawn from an image list. The position is a text of 70 characters: squares 0 (a8) to 63 (h1),
// "-" for an empty square, White's pieces in lower case and Black's in upper case; character 64 the side to move
// ("W" or "B"); 65 to 69 the en-passant file and the castling flags. The boards know no rules: the owner judges
// each move through OnValidateMove. Only the squares whose letter changed since the last drawing are drawn again,
// and a dragged piece is a sprite that saves and restores one cell of the board image.

#include "screen/platform/vcl/CustomControls.h"

#include <QImage>
#include <QPointer>

#include <functional>
#include <string>
#include <vector>

namespace vcl {
class TImageList;
}

namespace vorngrafica {

using TValidateMoveEvent = std::function<void(QObject* sender, bool& moveIsLegal)>;
using TMoveEvent = std::function<void(QObject* sender, const std::string& move)>;

// The position, the geometry and the drawing the two boards share.
class TChessBoardBase : public vcl::TGraphicControl {
public:
    static constexpr const char* kStartingPosition =
        "RNBQKBNRPPPPPPPP--------------------------------pppppppprnbqkbnrW+++++";

    explicit TChessBoardBase(QWidget* parent);
    ~TChessBoardBase() override;

    vcl::TColor BackColor() const { return backColor_; }
    void SetBackColor(vcl::TColor color);
    vcl::TImageList* Pictures() const;
    // Images: 0 light square, 1 dark square, then one per letter of EngineInitials. The control takes the size
    // of eight by eight images.
    void SetPictures(vcl::TImageList* pictures);
    const std::string& Position() const { return position_; }
    virtual void SetPosition(const std::string& position);
    bool BlackAtBottom() const { return blackAtBottom_; }
    void SetBlackAtBottom(bool value);
    char SideToMove() const { return position_[64]; }
    std::string EngineInitials = "kqrbnpKQRBNP";
    std::string LastMove;
    std::string StartingPosition = kStartingPosition;
    std::string PaintedPosition;
    vcl::TCursor CursorLocked = vcl::crNo;
    vcl::TCursor CursorReady = vcl::crHandPoint;
    int SelectedSquare = -1;
    char SelectedPiece = 0;
    TValidateMoveEvent OnValidateMove;
    vcl::TNotifyEvent OnGameRestarted;

    int Colonna(int x) const;
    int Riga(int y) const;
    int CoordinataX(int column) const;
    int CoordinataY(int row) const;
    static int Casa(int column, int row) { return column + 8 * row; }
    static int ColonnaCasa(int square) { return square % 8; }
    static int RigaCasa(int square) { return square / 8; }
    // The letter of a position character; 0 outside the text.
    char Pezzo(int square) const;
    char Pezzo(int column, int row) const { return Pezzo(Casa(column, row)); }
    // (first - 'a') + 8 * ('8' - second), unchecked.
    static int IndiceCasa(const std::string& text);
    static std::string Coordinate(int square);
    // Whether the text names a square of the board ("a1" to "h8").
    static bool IsSquareName(const std::string& text);
    void CancellaPezzo(int square);
    void CancellaPezzo(int column, int row) { CancellaPezzo(Casa(column, row)); }
    int IconaPezzo(char letter) const;
    // Draws an image at (x, y) of the board; with sprite the cell taken last is first given back, and the cell at
    // (x, y) is kept before drawing.
    void DisegnaPezzo(int image, int x, bool sprite, int y);
    void DisegnaPezzo(int column, int row);
    void DisegnaPezzo(int square);
    // Draws the squares whose letter differs from PaintedPosition.
    void RePaint();
    // The board image as drawn, one cell per image.
    const QImage& BoardImage() const { return board_; }

protected:
    void Paint() override;
    // The character of a square of the board; any other index gives a spare cell, so a wrong square name never
    // writes outside the position.
    char& Cell(int index);
    void SetLetter(int square, char letter);
    // Writes the whole position, keeping its length.
    void StorePositionText(const std::string& position);
    bool WhiteToMove() const { return position_[64] == 'W'; }
    void SwapSide() { position_[64] = WhiteToMove() ? 'B' : 'W'; }
    // The sprite given back and the piece in the hand put back on its square.
    void DropPiece();
    void DragSprite(int x, int y);
    int CellWidth() const { return cellWidth_; }
    int CellHeight() const { return cellHeight_; }
    int SquareAt(int x, int y) const { return Casa(Colonna(x), Riga(y)); }

    std::string position_ = kStartingPosition;
    bool pressed_ = false;

private:
    vcl::TColor backColor_ = vcl::clWhite;
    QPointer<vcl::TImageList> pictures_;
    bool blackAtBottom_ = false;
    char spare_ = '-';
    QImage board_;
    QImage background_;
    QRect backgroundRect_;
    int cellWidth_ = 0;
    int cellHeight_ = 0;
};

class TChessBoard : public TChessBoardBase {
public:
    explicit TChessBoard(QWidget* parent);

    // Redraws every square; the history and the moves stay.
    void SetPosition(const std::string& position) override;
    // "W" or "B"; anything else is ignored.
    void SetSideToMove(char side);
    TMoveEvent OnAfterMove;
    TMoveEvent OnAfterUserMove;
    std::vector<std::string> History;
    std::vector<std::string> Moves;

    void ImpostaPezzo(int square, char letter);
    // Moves a piece with castling, en passant and promotion; no validation, no history. Without a promotion
    // letter a pawn reaching the last row asks for one.
    void SpostaPezzo(int from, int to, char promotion);
    void SpostaPezzo(const std::string& move);
    void SpostaPezzoXY(int from, int x, int y);
    // Validates and executes a move text such as e2e4 or e7e8q; false when refused or when it names a square
    // off the board.
    bool ExecMove(const std::string& move);
    bool SetPositionFromFEN(const std::string& text);
    void StorePosition();
    void MoveBack(int n);
    void ResetGame();
    std::string GetMove(int n) const;
    void SwapSideToMove() { SwapSide(); }

protected:
    void MouseDown(vcl::TMouseButton button, vcl::TShiftState shift, int x, int y) override;
    void MouseMove(vcl::TShiftState shift, int x, int y) override;
    void MouseUp(vcl::TMouseButton button, vcl::TShiftState shift, int x, int y) override;
};

}  // namespace vorngrafica
