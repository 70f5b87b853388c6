#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "FormulaRowsTest.h"
#include "engine/VornFerrolo/formula/clsParser.h"

namespace textfunctions {

using ferrolo::clsOperando;
using ferrolo::clsParser;
using vornbase::clsString;

class TextFunctionsTest : public ferrolo::test::FormulaRowsTest {};

TEST_F(TextFunctionsTest, TextOfOneValue)
{
    Check({
        {"FLEN('abc')", "3"},
        {"FLEN(12.5)", "4"},
        {"FLEN('')", "0"},
        {"FLEN(1,2)", "error 8"},
        {"FCASE('hello world',0)", "HELLO WORLD"},
        {"FCASE('ABC',1)", "abc"},
        {"FCASE('hello world',2)", "Hello world"},
        {"FCASE('hELLO wORLD-x1',3)", "Hello World-X1"},
        {"FCASE('hELLO wORLD-x1',7)", "hELLO wORLD-x1"},
        {"FCASE(12,7)+1", "13"},
        {"FCASE('a')", "error 8"},
        {"FCHAR(65)", "A"},
        {"FCHAR(321)", "A"},
        {"FCHAR(0)", ""},
        {"FLEN(FCHAR(0))", "0"},
        {"FCHAR()", "error 8"},
        {"FMD5('')", "D41D8CD98F00B204E9800998ECF8427E"},
        {"FMD5(12)", "C20AD4D76FE97759AA27A0C99BFF6710"},
        {"FMD5('a','b')", "error 8"},
        {"FHEX(255)", "00000000000000FF"},
        {"FHEX(0xFFFFFFFFFFFFFFFF)", "FFFFFFFFFFFFFFFF"},
        {"FBIN(5)", "101"},
        {"FBIN(0)", "0"},
        {"FHEX()", "error 8"},
        {"F64(1)", "00000000\n00000000\n00000000\n00000000\n00000000\n00000000\n00000000\n00000001\n"},
        {"FLEN(F64(1))", "72"},
        {"FREVERSE('abcdef',2)", "efcdab"},
        {"FREVERSE('abcde',2)", "decab"},
        {"FREVERSE('abcdefghij',4)", "ghijefabcd"},
        {"FREVERSE('abc',2)", "abc"},
        {"FREVERSE('abc',0)", "abc"},
        {"FREVERSE('abc',1)", "cba"},
        {"FREVERSE('abc')", "error 8"},
        {"FINSTR('b','abcb')", "1"},
        {"FINSTR('B','abcb',2)", "3"},
        {"FINSTR('x','abc')", "-1"},
        {"FINSTR('a','abc',-1)", "-1"},
        {"FINSTR('a','')", "-1"},
        {"FINSTR('','abc',1)", "1"},
        {"FINSTR('','abc',3)", "-1"},
        {"FINSTR('a')", "error 8"},
        {"FFILL('7',3,'0')", "007"},
        {"FFILL('12345',3,'0')", "345"},
        {"FFILL('ab',-4,'.')", "ab.."},
        {"FFILL('abcdef',-3,'.')", "abc"},
        {"FFILL('abc',0,'x')", ""},
        {"FFILL('abc',3)", "error 8"},
    });
}

TEST_F(TextFunctionsTest, FileTextStopsAtTheFirstZeroByteAndRefusesWhatIsNoRegularFile)
{
    char name[] = "/tmp/ftextXXXXXX";
    const int descriptor = ::mkstemp(name);
    ASSERT_GE(descriptor, 0);
    ASSERT_EQ(::write(descriptor, "ab\0c", 4), 4);
    ::close(descriptor);
    const std::string path(name);
    Check({
        {"FTEXT('" + path + "')", "ab"},
        {"FTEXT('" + path + ".missing')", "error 22"},
        {"FTEXT('/tmp')", "error 22"},
        {"FTEXT('/dev/zero')", "error 22"},
        {"FTEXT('')", "error 22"},
        {"FTEXT()", "error 8"},
    });
    // A file above 16 MiB is not read whole.
    ASSERT_EQ(::truncate(name, 16LL * 1024 * 1024 + 1), 0);
    EXPECT_EQ(Run("FTEXT('" + path + "')"), "error 22");
    ASSERT_EQ(::truncate(name, 16LL * 1024 * 1024), 0);
    EXPECT_EQ(Run("FTEXT('" + path + "')"), "ab");
    std::remove(name);
    // A pipe is refused at once, not waited on.
    const std::string pipe = path + ".fifo";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    EXPECT_EQ(Run("FTEXT('" + pipe + "')"), "error 22");
    std::remove(pipe.c_str());
}

TEST_F(TextFunctionsTest, TokensSelectionAndNames)
{
    Check({
        {"FTOKEN('a,b,c',',',1)", "b"},
        {"FTOKEN('a,b,c',',',5)", ""},
        {"FTOKEN('a,,c',',',1,0)", "a"},
        {"FTOKEN('a,b',',',0,1)", "error 23"},
        {"FTOKEN('a b','',0)", "a b"},
        {"FTOKEN('a,b')", "error 8"},
        {"FTOKEN('a,b,',',',2,0)", ""},
        {"FTOKENLW('a,b,c',',',1)", "a,b"},
        {"FTOKENLW('a,b,c',',',2)", "a,b,c"},
        {"FTOKENRW('a,b,c',',',0)", "b,c"},
        {"FTOKENRW('a,b,c',',',2)", ""},
        {"FTOKENL('key=value','=')", "key"},
        {"FTOKENR('key=value','=')", "value"},
        {"FTOKENR('abc','=')", ""},
        {"FTOKENL('abc','=')", "abc"},
        {"FTOKENL('=abc','=')", ""},
        {"FTOKENL('abc')", "error 8"},
        {"FNE('','','x','y')", "x"},
        {"FNE('')", ""},
        {"FNE()", "error 8"},
        {"FSELECT('b','a',1,'B',2)", "2"},
        {"FSELECT('c','a',1,'b',2)", ""},
        {"FSELECT('a','a',1)", "error 8"},
        // An even count: the last value has no result and matches nothing.
        {"FSELECT('x','a',1,'x')", ""},
        {"FSELECT('ab','a',1,'abc',2)", ""},
        {"FEQ('abc','x','ABC')", "1"},
        {"FEQ('abc','abcd')", "0"},
        {"FEQ('abc')", "error 8"},
        {"FPARSE('p',\"A + B * FNOTA('x') + A\")", "A,B,NOTA_x"},
        {"FPARSE('Parameters',\"FE('Tot')*2+Rate\")", "FE_Tot,2,Rate"},
        {"FPARSE('Q','A')", "error 8"},
        {"FPARSE('P')", "error 8"},
    });
}

TEST_F(TextFunctionsTest, ArgumentsVariablesAndTextEdits)
{
    parser.SetVariable(clsString("FE_Tot"), clsOperando(12.5));
    Check({
        {"FP(2,'a','b','c')", "b"},
        {"FP(0,'a')", ""},
        {"FP(2,'a')", ""},
        {"'a'&FP(2,'x','y')", "ay"},
        {"FN('12,5')", "12.5"},
        {"FN('abc')+1", "1"},
        {"FE('Tot')*2", "25"},
        {"FE('Missing')", "error 9"},
        {"FE()", "error 10"},
        {"FE('a','b')", "error 10"},
        {"FQ(\"O'Neil\")", "'O''Neil'"},
        {"FQ()", "error 10"},
        {"FS('a',1,2.5)", "a12.5"},
        {"FS()", "error 8"},
        {"FSS('; ',1,2.5,'x')", "1; 2.5; x"},
        {"FSS(',')", "error 8"},
        {"FSUBST('Aaa','a','b')", "bbb"},
        {"FSUBST('aaa','aa','b')", "ba"},
        {"FSUBST('abc','','x')", "abc"},
        {"FSUBST('abc','b')", "error 8"},
        {"FMID('abcdef',3)", "cdef"},
        {"FMID('abcdef',3,2)", "cd"},
        {"FMID('abcdef',0,2)", ""},
        {"FMID('abcdef',5,10)", "ef"},
        {"FMID('abcdef',2,-3)", "bcdef"},
        {"FMID('abcdef',7)", ""},
        {"FMID('abc')", "error 8"},
        {"FONLYONE('a---b--c','-')", "a-b-c"},
        {"FONLYONE('abababc','ab')", "abc"},
        {"FONLYONE('a--b','')", "a--b"},
        {"FONLYONE('a')", "error 8"},
        {"FTRIM('xxaxx','x')", "a"},
        {"FTRIML('xxaxx','x')", "axx"},
        {"FTRIMR('xxaxx','x')", "xxa"},
        {"FTRIM('xxaxx','')", "error 12"},
        {"FTRIM('xxaxx','xy')", "error 12"},
        {"FTRIM('x')", "error 8"},
    });
}

TEST_F(TextFunctionsTest, Lists)
{
    Check({
        {"FSORT('c,,a',',')", ",a,c"},
        {"FSORT('b;c;a',';')", "a;b;c"},
        {"FSORT('b,a','')", "b,a"},
        {"FSORT('b,a')", "error 8"},
        {"FSUM(',','1,2,3')", "6"},
        {"FMUL(',','2,3')", "6"},
        {"FSUM(',','1,,2')", "0"},
        {"FSUM(',','  ')", "error 24"},
        {"FSUM(',','1.5,2 ')", "3.5"},
        {"FSUM(',',';','1,2,3','10,20')", "11;22;"},
        {"FMUL(',','/','2,3','4,5,6')", "8/15"},
        {"FSUM(',',';','1,,3','1,2,3')", "2;;6"},
        {"FSUM(',',';','1,2','3','')", "error 24"},
        {"FSUM(';')", ""},
        {"FSUM()", "error 8"},
        {"FNOREP('a,b,a,c',',')", "a,b,,c"},
        {"FNOREP('2*x,3*y,1*x',',','*')", "3*x,3*y,"},
        {"FNOREP('x,X,y',',')", "x,,y"},
        {"FNOREP('',',')", ""},
        {"FNOREP('a,b',';;')", "error 12"},
        {"FNOREP('a,b',',','')", "error 13"},
        {"FNOREP('a')", "error 8"},
        {"FANY('1,2,3',',','#ANY#*2','+')", "2+4+6"},
        {"FANY('a,b',',','|<|&|#any#|&|>|','')", "<a><b>"},
        {"FANY('1,x,3',',','#ANY#+Missing','+')", "error 4"},
        {"FANY('1,2','',' #ANY#','+')", "error 8"},
        {"FANY('',',','#ANY#','+')", ""},
        {"FMIX('a,b,c',',','1;2',';','=','&')", "a=1&b=2&c="},
        {"FMIX('',',','',';','=','&')", ""},
        {"FMIX('a',',','1,2',',',':',' ')", "a:1 :2"},
        {"FMIX('a','','1',';','=','&')", "error 8"},
    });
}

TEST_F(TextFunctionsTest, RangeNamesWithoutComputationKeepTheirFirstArgument)
{
    Check({
        {"FRADD(1,2,3)", "1"},
        {"FRMAX('x',2)", "x"},
        {"FRZERO(4)+1", "5"},
        {"SUM(1,'2',3.5)", "6.5"},
        {"SUM('Budget.B2:D3')", "0"},
    });
}

} // namespace textfunctions
