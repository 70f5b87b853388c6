/*
 * Drives two chess board controls through real mouse events and direct calls, then checks the text
 * in which each holds its game. That text is 70 characters long: 64 squares from a8 to h1 with
 * White in lower case, the side to move at 64, the file of a two-square pawn step at 65 and four
 * castling flags from 66. Two fixtures build a board on a form with drawn piece images. The
 * helpers above them turn square names into pixels or into characters of the text. The boards
 * differ in places, such as how a pawn promotes and what stepping back leaves in the history, so
 * an expectation for one need not hold for the other.
 */
#include "screen/controls/ChessBoard.h"
#include "screen/controls/GraphicChessBoard.h"

#include "screen/platform/vcl/ActnList.h"
#include "screen/platform/vcl/Forms.h"
#include "engine/ports/Modal.h"
#include "tests/support/GuiTest.h"

#include <QApplication>
#include <QIcon>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>

using vorngrafica::TChessBoard;
using vorngrafica::TGraphicChessBoard;

namespace {

// Side of one square in pixels. The images are made in this size and the board takes its own from
// them, so the pixel arithmetic in the tests holds only while both use this constant.
constexpr int kCell = 32;
// Index 0 is a8, so Black's pieces come first, in upper case. The last six characters are the side
// to move, the en passant file and four castling flags.
const std::string kStart = "RNBQKBNRPPPPPPPP--------------------------------pppppppprnbqkbnrW+++++";

// Sends the event straight to the widget without waiting for the event loop, so the effect can be
// checked on the next line.
void Mouse(QWidget* widget, QEvent::Type type, QPoint at)
{
    // Qt reports the buttons still down after the event: none once the left one is released, the
    // left one during a press or a move. The button that caused the event is a separate argument,
    // and a move has none.
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(Qt::LeftButton);
    QMouseEvent event(type, QPointF(at), widget->mapToGlobal(QPointF(at)),
                      type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, held, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

// The centre of a square on a board drawn White at the bottom.
QPoint At(const std::string& square)
{
    // Rank 8 is the top row, so y grows as the rank falls. For e4 this gives x = 4 * 32 + 16 = 144
    // and y = 4 * 32 + 16 = 144. Once the board is turned, these points fall on other squares.
    return {(square[0] - 'a') * kCell + kCell / 2, ('8' - square[1]) * kCell + kCell / 2};
}

// Goes through the halfway point before the target, so the piece is drawn at an intermediate place
// as in a real drag.
void DragPiece(QWidget* board, const std::string& from, const std::string& to)
{
    Mouse(board, QEvent::MouseButtonPress, At(from));
    Mouse(board, QEvent::MouseMove, (At(from) + At(to)) / 2);
    Mouse(board, QEvent::MouseMove, At(to));
    Mouse(board, QEvent::MouseButtonRelease, At(to));
}

// Light and dark squares, then the twelve pieces as their letters: White's dark on white, Black's white on dark.
vcl::TImageList* Pieces(QObject* owner)
{
    // The order of the Add calls fixes the image indices: 0 and 1 are the squares, 2 to 7 White's
    // pieces from king to pawn, 8 to 13 Black's in the same order.
    auto* list = new vcl::TImageList(owner, kCell, kCell);
    for (QColor square : {QColor(240, 217, 181), QColor(181, 136, 99)}) {
        QPixmap pixmap(kCell, kCell);
        pixmap.fill(square);
        list->Add(QIcon(pixmap));
    }
    for (char letter : std::string("kqrbnpKQRBNP")) {
        // Lower case means White, as in the position text; the letter painted on the disc is upper
        // case for both sides.
        const bool white = std::islower(static_cast<unsigned char>(letter)) != 0;
        QPixmap pixmap(kCell, kCell);
        // Without a transparent ground the corners around the disc would hide the colour of the
        // square beneath.
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setBrush(white ? Qt::white : Qt::black);
        painter.setPen(QPen(white ? Qt::black : Qt::white, 1));
        // The disc is 26 pixels wide and centred in the cell, so a point 10 pixels to the side of
        // the centre shows the piece's own colour and one 12 pixels off in both directions shows
        // the square's. The pixel checks rely on this.
        painter.drawEllipse(3, 3, kCell - 6, kCell - 6);
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPixelSize(16);
        font.setBold(true);
        painter.setFont(font);
        painter.drawText(QRect(0, 0, kCell, kCell), Qt::AlignCenter, QString(QChar(std::toupper(letter))));
        // The painter has to finish before the pixmap is copied into an icon, since a pixmap
        // should not be shared while it is still being painted on.
        painter.end();
        list->Add(QIcon(pixmap));
    }
    return list;
}

// Drops the side to move and the flags, for tests that care only about where the pieces stand.
std::string Squares(const std::string& position)
{
    return position.substr(0, 64);
}

// Reads the piece on a named square; the overload with one argument gives a pixel position
// instead.
char At(const std::string& position, const std::string& square)
{
    return position[static_cast<std::size_t>(TChessBoard::IndiceCasa(square))];
}

class ChessBoardTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Leaves room for the whole board, which is 8 * 32 = 256 pixels wide.
        Form.resize(300, 300);
        Board = new TChessBoard(&Form);
        // The images also give the board its size, so they are set before the form is activated
        // and before any mouse event is sent.
        Board->SetPictures(Pieces(&Form));
        support::Activate(&Form);
    }

    // The result is dropped on purpose: a test that cares about unanswered boxes checks them
    // itself before this runs.
    void TearDown() override { vcl::TakeUnanswered(); }

    vcl::TForm Form;
    TChessBoard* Board = nullptr;
};

TEST_F(ChessBoardTest, SquaresAreNamedFromA8ToH1)
{
    EXPECT_EQ(TChessBoard::IndiceCasa("a8"), 0);
    EXPECT_EQ(TChessBoard::IndiceCasa("h1"), 63);
    EXPECT_EQ(TChessBoard::Coordinate(0), "a8");
    EXPECT_EQ(TChessBoard::Coordinate(63), "h1");
    EXPECT_EQ(Board->width(), 8 * kCell);
    // Indices outside the 64 squares, even those that touch the rest of the position text or lie
    // just past it, give a null character.
    EXPECT_EQ(Board->Pezzo(70), '\0');
    EXPECT_EQ(Board->Pezzo(-1), '\0');
    EXPECT_EQ(Board->Position(), kStart);
    // The starting position counts as the first entry, so the history holds one more entry than
    // the moves played.
    EXPECT_EQ(Board->History.size(), 1U);
}

TEST_F(ChessBoardTest, FenTextsGiveThePositionWithTheCaseSwapped)
{
    ASSERT_TRUE(Board->SetPositionFromFEN("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1"));
    EXPECT_EQ(Board->Position(), kStart);
    // FEN writes White in upper case and the board in lower case, so the Black king on e8, 'k' in
    // the FEN, is read back as 'K'.
    ASSERT_TRUE(Board->SetPositionFromFEN("4k3/8/8/8/8/8/8/4K3 b - - 0 1"));
    EXPECT_EQ(Board->SideToMove(), 'B');
    EXPECT_EQ(At(Board->Position(), "e8"), 'K');
    EXPECT_EQ(At(Board->Position(), "e1"), 'k');
    // With no side given, White is to move, even though the position before had Black to move.
    ASSERT_TRUE(Board->SetPositionFromFEN("4k3/8/8/8/8/8/8/4K3"));
    EXPECT_EQ(Board->SideToMove(), 'W');
    const std::string before = Board->Position();
    // The last rank has nine pieces. The text is refused as a whole, so the ranks before it must
    // not reach the board either.
    EXPECT_FALSE(Board->SetPositionFromFEN("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNRR w"));
    EXPECT_EQ(Board->Position(), before);
    // Loading a position adds nothing to the history, however many were loaded.
    EXPECT_EQ(Board->History.size(), 1U);
}

TEST_F(ChessBoardTest, CastlingMovesTheRookAndATwoSquareStepSetsTheEnPassantFile)
{
    // This text has no castling field, and both sides can still castle afterwards.
    ASSERT_TRUE(Board->SetPositionFromFEN("r3k2r/8/8/8/8/8/4P3/R3K2R w"));
    ASSERT_TRUE(Board->ExecMove("e1g1"));
    EXPECT_EQ(At(Board->Position(), "g1"), 'k');
    EXPECT_EQ(At(Board->Position(), "f1"), 'r');
    EXPECT_EQ(At(Board->Position(), "h1"), '-');
    // Queen's side for Black: the rook crosses from a8 to d8, three files instead of the two it
    // moves on the king's side.
    ASSERT_TRUE(Board->ExecMove("e8c8"));
    EXPECT_EQ(At(Board->Position(), "c8"), 'K');
    EXPECT_EQ(At(Board->Position(), "d8"), 'R');
    EXPECT_EQ(At(Board->Position(), "a8"), '-');
    ASSERT_TRUE(Board->ExecMove("e2e4"));
    // The file of the two-square step is kept for one move only; the king's move to h7 below
    // clears it to '-'.
    EXPECT_EQ(Board->Position()[65], 'e');
    EXPECT_EQ(Board->SideToMove(), 'B');
    ASSERT_TRUE(Board->ExecMove("h8h7"));
    EXPECT_EQ(Board->Position()[65], '-');
    // Castling is recorded as the king's move alone, without a word on the rook.
    EXPECT_EQ(Board->Moves, (std::vector<std::string>{"e1g1", "e8c8", "e2e4", "h8h7"}));

    // White on the queen's side: the rook from a1 to d1.
    ASSERT_TRUE(Board->SetPositionFromFEN("r3k2r/8/8/8/8/8/8/R3K2R w"));
    ASSERT_TRUE(Board->ExecMove("e1c1"));
    EXPECT_EQ(At(Board->Position(), "c1"), 'k');
    EXPECT_EQ(At(Board->Position(), "d1"), 'r');
    EXPECT_EQ(At(Board->Position(), "a1"), '-');
    EXPECT_EQ(At(Board->Position(), "h1"), 'r');
}

TEST_F(ChessBoardTest, APawnTakingEnPassantRemovesThePawnBesideIt)
{
    // Checks the orientation first: the capital P on d5 is White's and must appear as 'p'. The
    // capture itself is played from the second position, where the colours are the other way
    // round.
    ASSERT_TRUE(Board->SetPositionFromFEN("4k3/8/8/3Pp3/8/8/8/4K3 w"));
    // Lower case is White here: the FEN's upper case swapped.
    ASSERT_EQ(At(Board->Position(), "d5"), 'p');
    ASSERT_TRUE(Board->SetPositionFromFEN("4k3/8/8/3pP3/8/8/8/4K3 w"));
    // The text names no en passant square. A diagonal pawn step onto the empty d6 is enough for
    // the pawn on d5, beside the start square, to be taken.
    ASSERT_TRUE(Board->ExecMove("e5d6"));
    EXPECT_EQ(At(Board->Position(), "d6"), 'p');
    EXPECT_EQ(At(Board->Position(), "d5"), '-');
    EXPECT_EQ(At(Board->Position(), "e5"), '-');
}

TEST_F(ChessBoardTest, APromotionWithoutItsLetterAsksForThePiece)
{
    // A null answer means that no box is expected, because the move already carries its letter.
    struct Case {
        std::string move;
        const char* answer;
        char piece;
    };
    // 'T' gives a rook and the word \"cavallo\" a knight, while an unknown letter and an empty
    // answer both give a queen. The pieces are in lower case because White promotes.
    for (const Case& c : {Case{"e7e8", "T", 'r'}, Case{"e7e8", "X", 'q'}, Case{"e7e8", "", 'q'},
                          Case{"e7e8", "cavallo", 'n'}, Case{"e7e8n", nullptr, 'n'}}) {
        ASSERT_TRUE(Board->SetPositionFromFEN("8/4P3/8/8/8/8/8/k6K w"));
        std::vector<QString> asked;
        // An answer is queued only where a box should open; one queued for e7e8n would be left
        // over and fail the last check in the loop.
        if (c.answer != nullptr)
            vcl::QueueAnswer([&, answer = QString::fromLatin1(c.answer)](vcl::TModalCall& call) {
                asked.push_back(call.Caption + "|" + call.Text + "|" + call.Value);
                call.Value = answer;
                return vcl::IDOK;
            });
        ASSERT_TRUE(Board->ExecMove(c.move));
        EXPECT_EQ(At(Board->Position(), "e8"), c.piece) << c.move << " " << (c.answer ? c.answer : "-");
        if (c.answer != nullptr) {
            // Comparing the whole list also proves that the box opened exactly once for the move,
            // with Q as its proposed value.
            EXPECT_EQ(asked, std::vector<QString>{QStringLiteral("Promote to:|Queen/Rook/Bishop/Nut|Q")});
        }
        // The two checks cover both directions: no box opened beyond the one answered, and no
        // queued answer stayed unused.
        EXPECT_TRUE(vcl::TakeUnanswered().empty());
        EXPECT_TRUE(vcl::TakeUnusedAnswers().empty());
    }
    // A Black pawn promotes to a Black piece; cancelling the box gives a queen.
    ASSERT_TRUE(Board->SetPositionFromFEN("k6K/8/8/8/8/8/4p3/8 b"));
    // Nothing is queued here, so the box goes unanswered, which counts as cancelling it.
    ASSERT_TRUE(Board->ExecMove("e2e1"));
    EXPECT_EQ(At(Board->Position(), "e1"), 'Q');
    EXPECT_EQ(vcl::TakeUnanswered().size(), 1U);
}

TEST_F(ChessBoardTest, RefusedMovesAndSquaresOffTheBoardChangeNothing)
{
    const std::string start = Board->Position();
    // The handler sees the move in LastMove before it is carried out, so it can judge it while the
    // position is still the old one.
    Board->OnValidateMove = [&](QObject*, bool& legal) {
        EXPECT_EQ(Board->LastMove, "e2e4");
        legal = false;
    };
    EXPECT_FALSE(Board->ExecMove("e2e4"));
    // A refusal clears LastMove, so the text of a move that never happened does not linger.
    EXPECT_EQ(Board->LastMove, "");
    // From here on a refusal has to come from the move text itself: squares off the board on
    // either side, or text too short for two squares.
    Board->OnValidateMove = nullptr;
    for (const char* move : {"z9a1", "a1z9", "e2", "e2e", "i2i4", "e0e4"}) {
        // Puts in a value that no move would leave, so the check below shows that the failed call
        // really cleared it.
        Board->LastMove = "x";
        EXPECT_FALSE(Board->ExecMove(move)) << move;
        EXPECT_EQ(Board->LastMove, "") << move;
    }
    EXPECT_EQ(Board->Position(), start);
    EXPECT_TRUE(Board->Moves.empty());
    EXPECT_EQ(Board->History.size(), 1U);
}

TEST_F(ChessBoardTest, TheHistoryStepsBackButNeverPastTheStart)
{
    std::vector<std::string> after;
    for (const char* move : {"e2e4", "e7e5", "g1f3"}) {
        // Position is copied after each move, so after[0] follows e2e4, after[1] e7e5 and after[2]
        // g1f3.
        ASSERT_TRUE(Board->ExecMove(move));
        after.push_back(Board->Position());
    }
    // Four entries, the start and three moves, become three, and the last one left is the position
    // after e7e5.
    Board->MoveBack(1);
    EXPECT_EQ(Board->Position(), after[1]);
    // Asks for more steps than are left; the board stops at the start and keeps that entry.
    Board->MoveBack(5);
    EXPECT_EQ(Board->Position(), kStart);
    EXPECT_EQ(Board->History.size(), 1U);
    // The move list is not shortened by stepping back, so after MoveBack it can be longer than the
    // history. ResetGame is what empties it, which is why d2d4 below becomes move 1.
    EXPECT_EQ(Board->Moves.size(), 3U);

    int restarted = 0;
    Board->OnGameRestarted = [&](QObject*) { ++restarted; };
    Board->ResetGame();
    ASSERT_TRUE(Board->ExecMove("d2d4"));
    EXPECT_EQ(Board->GetMove(1), "d2d4");
    // Moves are numbered from 1, and a number below or above the list gives an empty string.
    EXPECT_EQ(Board->GetMove(0), "");
    EXPECT_EQ(Board->GetMove(2), "");
    Board->MoveBack(1);
    EXPECT_EQ(Board->Position(), kStart);
    // Only ResetGame raised the event; reaching the start again through MoveBack did not.
    EXPECT_EQ(restarted, 1);
}

TEST_F(ChessBoardTest, APieceOfTheSideToMoveIsDraggedAndTheOthersStay)
{
    std::vector<std::string> userMoves;
    Board->OnAfterUserMove = [&](QObject*, const std::string& move) { userMoves.push_back(move); };
    // White is to move at the start, so the Black pawn shows the forbidden cursor and the White
    // one the hand, before any button is pressed.
    Mouse(Board, QEvent::MouseMove, At("e7"));
    EXPECT_EQ(Board->cursor().shape(), Qt::ForbiddenCursor);
    Mouse(Board, QEvent::MouseMove, At("e2"));
    EXPECT_EQ(Board->cursor().shape(), Qt::PointingHandCursor);

    DragPiece(Board, "e7", "e5");
    EXPECT_EQ(Board->Position(), kStart);
    EXPECT_TRUE(userMoves.empty());

    // The press lifts the piece out of the position at once: while it is dragged its square reads
    // as empty and the piece lives in SelectedPiece. Code that reads the position in mid-drag sees
    // one piece fewer.
    Mouse(Board, QEvent::MouseButtonPress, At("e2"));
    EXPECT_EQ(Board->SelectedPiece, 'p');
    EXPECT_EQ(At(Board->Position(), "e2"), '-');
    Mouse(Board, QEvent::MouseMove, At("e3"));
    // Stops a little off the centre, so the picture taken next shows the piece following the
    // pointer instead of snapping to the square.
    Mouse(Board, QEvent::MouseMove, At("e4") + QPoint(5, 3));
    support::Grab(Board, QStringLiteral("chessboard-drag"));
    Mouse(Board, QEvent::MouseButtonRelease, At("e4"));
    EXPECT_EQ(userMoves, std::vector<std::string>{"e2e4"});
    EXPECT_EQ(At(Board->Position(), "e4"), 'p');
    EXPECT_EQ(At(Board->Position(), "e2"), '-');

    // The sprite's cell was given back: e3 is an empty dark square again.
    const QImage board = Board->BoardImage();
    EXPECT_EQ(board.pixelColor(At("e3")), QColor(181, 136, 99));
    // The second point lies near the corner of the cell, where a piece dragged off centre could
    // have left pixels that the middle would not show.
    EXPECT_EQ(board.pixelColor(At("e3") + QPoint(12, 12)), QColor(181, 136, 99));
    support::Grab(Board, QStringLiteral("chessboard-after-e4"));

    // A refused drag puts the piece back.
    Board->OnValidateMove = [](QObject*, bool& legal) { legal = false; };
    // Black is to move after e2e4, so the drag starts normally and only the handler refuses it.
    // The lifted piece must then go back into the position as well as onto the picture.
    DragPiece(Board, "e7", "e5");
    EXPECT_EQ(At(Board->Position(), "e7"), 'P');
    EXPECT_EQ(Board->BoardImage().pixelColor(At("e5") + QPoint(12, 12)), QColor(181, 136, 99));
}

TEST_F(ChessBoardTest, BlackAtTheBottomTurnsTheBoard)
{
    Board->SetBlackAtBottom(true);
    // Pixel 5 is in the first column and row on screen, which with the board turned is column 7
    // and row 7: 7 + 8 * 7 = 63, the index of h1.
    EXPECT_EQ(Board->Colonna(5) + 8 * Board->Riga(5), 63);
    EXPECT_EQ(Board->CoordinataX(7), 0);
    EXPECT_EQ(Board->CoordinataY(7), 0);
    // The press stores its square in LastMove. Releasing on the same square is no move, so the
    // rook returns to h1.
    Mouse(Board, QEvent::MouseButtonPress, {5, 5});
    EXPECT_EQ(Board->LastMove, "h1");
    Mouse(Board, QEvent::MouseButtonRelease, {5, 5});
    EXPECT_EQ(Board->Position(), kStart);
    support::Grab(Board, QStringLiteral("chessboard-black-at-bottom"));
}

TEST_F(ChessBoardTest, OnlyTheSquaresThatChangedAreDrawnAgain)
{
    // A Black king drawn over the empty e4 without changing the position.
    const QPoint e4 = At("e4") + QPoint(-10, 0);
    // Column 4 and row 4 both start at pixel 4 * 32 = 128, the corner of e4. Drawing does not
    // touch PaintedPosition, so the board does not know that the picture has changed.
    Board->DisegnaPezzo(Board->IconaPezzo('K'), 4 * kCell, false, 4 * kCell);
    ASSERT_EQ(Board->BoardImage().pixelColor(e4), QColor(Qt::black));
    Board->RePaint();
    EXPECT_EQ(Board->BoardImage().pixelColor(e4), QColor(Qt::black));
    // RePaint compares the squares last painted with the position. A character that matches no
    // piece makes e4 differ, so it alone is drawn again and the stray king goes.
    Board->PaintedPosition[static_cast<std::size_t>(TChessBoard::IndiceCasa("e4"))] = 'x';
    Board->RePaint();
    EXPECT_EQ(Board->BoardImage().pixelColor(e4), QColor(240, 217, 181));
    // The repaint also brings the record of painted squares up to date, otherwise the next one
    // would draw e4 again.
    EXPECT_EQ(Board->PaintedPosition, Board->Position());
}

class GraphicChessBoardTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Form.resize(300, 300);
        Board = new TGraphicChessBoard(&Form);
        Board->SetPictures(Pieces(&Form));
        // Counts the beeps instead of sounding them.
        Board->Beep = [this] { ++Beeps; };
        support::Activate(&Form);
        // Unlike in the fixture above, the game is reset explicitly once pictures and form are
        // ready, so a test begins with the starting position and one history entry.
        Board->ResetGame();
    }

    vcl::TForm Form;
    TGraphicChessBoard* Board = nullptr;
    int Beeps = 0;
};

TEST_F(GraphicChessBoardTest, CastlingAndRookMovesClearTheRightsOfTheSideToMove)
{
    struct Case {
        std::string move;
        std::string flags;
    };
    // The flags are read from index 66: White's king's side, White's queen's side, then Black's
    // two. Castling clears both of White's, a1b1 only the second and h1h2 only the first, while
    // the plain king step e1f1 clears none.
    const Case cases[] = {{"e1g1", "--++"}, {"e1c1", "--++"}, {"e1f1", "++++"}, {"a1b1", "+-++"}, {"h1h2", "-+++"}};
    for (const Case& c : cases) {
        Board->SetPosition(std::string(64, '-') + "W+++++");
        // '#' empties the board and goes back to placing White pieces, 'c' switches to the other
        // colour. The order matters: without the 'c' the second king and rooks would be White's
        // too.
        for (const char* placement : {"#", "Ke1", "Ra1", "Rh1", "c", "Ke8", "Ra8", "Rh8"})
            ASSERT_TRUE(Board->SetSquare(placement));
        ASSERT_TRUE(Board->Move(c.move)) << c.move;
        EXPECT_EQ(Board->Position().substr(66, 4), c.flags) << c.move;
    }
    Board->SetSquare("#");
    for (const char* placement : {"Ke1", "Rh1"})
        Board->SetSquare(placement);
    // SetSquare changes squares only. Writing back the 64 squares with a new tail gives White the
    // move and full rights again, whatever the loop left there.
    Board->SetPosition(Board->Position().substr(0, 64) + "W+++++");
    ASSERT_TRUE(Board->Move("e1g1"));
    EXPECT_EQ(At(Board->Position(), "f1"), 'r');
    EXPECT_EQ(At(Board->Position(), "g1"), 'k');
    EXPECT_EQ(At(Board->Position(), "h1"), '-');
}

TEST_F(GraphicChessBoardTest, PawnsPromoteOnlyFromTheMoveTextAndMarkTheirTwoSquareSteps)
{
    ASSERT_TRUE(Board->Move("e2e4"));
    EXPECT_EQ(Board->Position()[65], 'e');
    EXPECT_EQ(Board->SideToMove(), 'B');
    EXPECT_EQ(Board->History.size(), 2U);
    EXPECT_EQ(Board->Moves, std::vector<std::string>{"e2e4"});
    ASSERT_TRUE(Board->Move("g8f6"));
    // This board clears the file with '+', where the other one uses '-'.
    EXPECT_EQ(Board->Position()[65], '+');

    Board->SetSquare("#");
    Board->SetSquare("Pe7");
    Board->SetPosition(Board->Position().substr(0, 64) + "W+++++");
    // Without a letter the pawn stays a pawn on the last rank, and no box asks for a piece.
    ASSERT_TRUE(Board->Move("e7e8"));
    EXPECT_EQ(At(Board->Position(), "e8"), 'p');
    Board->SetSquare("Pd7");
    // The move to e8 passed the turn to Black, so the tail is set again to let White play d7d8q.
    Board->SetPosition(Board->Position().substr(0, 64) + "W+++++");
    ASSERT_TRUE(Board->Move("d7d8q"));
    EXPECT_EQ(At(Board->Position(), "d8"), 'q');
    EXPECT_TRUE(vcl::TakeUnanswered().empty());

    // En passant: the Black pawn beside the White one goes.
    Board->SetSquare("#");
    Board->SetSquare("Pe5");
    Board->SetSquare("c");
    Board->SetSquare("Pd5");
    Board->SetPosition(Board->Position().substr(0, 64) + "W+++++");
    ASSERT_TRUE(Board->Move("e5d6"));
    EXPECT_EQ(At(Board->Position(), "d6"), 'p');
    EXPECT_EQ(At(Board->Position(), "d5"), '-');
}

TEST_F(GraphicChessBoardTest, MovesThatGoNowhereOrAreRefusedChangeNothing)
{
    const std::string start = Board->Position();
    // A move to its own square and a text with one square only are refused before any handler is
    // set.
    EXPECT_FALSE(Board->Move("e2e2"));
    EXPECT_FALSE(Board->Move("e2"));
    Board->OnValidateMove = [](QObject*, bool& legal) { legal = false; };
    EXPECT_FALSE(Board->Move("e2e4"));
    EXPECT_EQ(Board->LastMove, "");
    EXPECT_EQ(Board->Position(), start);
    EXPECT_EQ(Board->History.size(), 1U);
    Board->OnValidateMove = nullptr;
    // Square names off the board land on the spare cell, never on the side to move or outside the position.
    EXPECT_TRUE(Board->SetSquare("Ka0"));
    EXPECT_EQ(Board->Position(), start);
    // The move counts as made: the rook leaves a1 and the turn passes to Black, but the text keeps
    // its 70 characters.
    EXPECT_TRUE(Board->Move("a1a0"));
    EXPECT_EQ(Board->Position().size(), 70U);
    EXPECT_EQ(Board->SideToMove(), 'B');
    EXPECT_EQ(At(Board->Position(), "a1"), '-');
    EXPECT_FALSE(Board->SetSquare(""));
}

TEST_F(GraphicChessBoardTest, TheSideToMoveTakesOnlyWhiteOrBlack)
{
    Board->SetSideToMove('B');
    EXPECT_EQ(Board->SideToMove(), 'B');
    // An unknown letter is ignored and does not fall back on White, so Black stays to move.
    Board->SetSideToMove('x');
    EXPECT_EQ(Board->SideToMove(), 'B');
    Board->SetSideToMove('W');
    EXPECT_EQ(Board->Position()[64], 'W');
}

TEST_F(GraphicChessBoardTest, PlacementCommandsSetUpAPosition)
{
    // The unknown command 'x' is accepted too, and leaves the squares as they are.
    for (const char* command : {"#", "Ke1", "c", "Ke8", "x"})
        EXPECT_TRUE(Board->SetSquare(command)) << command;
    std::string expected(64, '-');
    expected[TChessBoard::IndiceCasa("e1")] = 'k';
    expected[TChessBoard::IndiceCasa("e8")] = 'K';
    EXPECT_EQ(Squares(Board->Position()), expected);
    EXPECT_EQ(Board->SideToMove(), 'W');
    support::Grab(Board, QStringLiteral("graphic-chessboard-kings"));
}

TEST_F(GraphicChessBoardTest, MovingBackPastTheStartBeepsOnceAndShowsTheStart)
{
    ASSERT_TRUE(Board->Move("e2e4"));
    const std::string first = Board->Position();
    ASSERT_TRUE(Board->Move("e7e5"));
    Board->MoveBack(1);
    // Stepping back drops the move from the list as well as from the history, so only e2e4 is left
    // and e7e5 can be played again below.
    EXPECT_EQ(Board->Position(), first);
    EXPECT_EQ(Board->GetMove(1), "e2e4");
    EXPECT_EQ(Beeps, 0);
    ASSERT_TRUE(Board->Move("e7e5"));
    // Two moves are there to take back and five are asked for: a single beep, not one for each
    // step missing. The history ends up empty, where the other board keeps its first entry.
    Board->MoveBack(5);
    EXPECT_EQ(Beeps, 1);
    EXPECT_EQ(Board->Position(), kStart);
    EXPECT_TRUE(Board->History.empty());
    EXPECT_TRUE(Board->Moves.empty());
}

TEST_F(GraphicChessBoardTest, ALockedBoardIgnoresTheMouse)
{
    Board->SetLocked(true);
    // Locking changes the cursor at once, without waiting for a mouse move.
    EXPECT_EQ(Board->cursor().shape(), Qt::ForbiddenCursor);
    DragPiece(Board, "e2", "e4");
    EXPECT_EQ(Board->Position(), kStart);
    // A locked board does not even record the square that was pressed.
    EXPECT_EQ(Board->LastMove, "");
    Board->SetLocked(false);
    EXPECT_EQ(Board->cursor().shape(), Qt::PointingHandCursor);
    DragPiece(Board, "e2", "e4");
    EXPECT_EQ(At(Board->Position(), "e4"), 'p');
    EXPECT_EQ(Board->GetMove(1), "e2e4");
    // A piece released off the board goes back to its square.
    Mouse(Board, QEvent::MouseButtonPress, At("d7"));
    Mouse(Board, QEvent::MouseMove, {-10, At("d7").y()});
    Mouse(Board, QEvent::MouseButtonRelease, {-10, At("d7").y()});
    EXPECT_EQ(At(Board->Position(), "d7"), 'P');
    // The start and e2e4 only: the abandoned drag left no entry.
    EXPECT_EQ(Board->History.size(), 2U);
    // A press on a piece of the other side names its square but lifts nothing.
    Mouse(Board, QEvent::MouseButtonPress, At("g1"));
    EXPECT_EQ(Board->LastMove, "g1");
    // -1 means that no piece is held.
    EXPECT_EQ(Board->SelectedSquare, -1);
    Mouse(Board, QEvent::MouseButtonRelease, At("g1"));
}

}  // namespace
