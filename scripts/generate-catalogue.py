#!/usr/bin/env python3
"""Writes the seven makers' catalogue files (xatl1.dat ... datl1.dat).

  generate-catalogue.py --sample DIR        the small made-up sample catalogue
  generate-catalogue.py --lines N DIR       N generated song lines per file

Files are Shift-JIS (code page 932) with CR LF line ends: one line a song,
sort key, work title, category, song title, singer and the maker's song
number, separated by tabs; lines beginning with '[' or '%' are headings and
comments. Songs are shared between makers, each maker with its own number.
Output depends only on the arguments (fixed random seed).
"""

import argparse
import os
import random

PREFIXES = ["x", "u", "g", "j", "bt", "p", "d"]
MAKER_NAMES = ["X2000", "U-Kara", "GIGA", "JOYSOUND", "BeMax's(東映)", "Prologue21", "DAM"]


def song_number(maker, rng):
    """A number in the shape maker's machine takes."""
    if maker == 0:  # X2000: four digits
        return "%04d" % rng.randrange(1000, 10000)
    if maker == 1:  # U-Kara: five digits
        return "%05d" % rng.randrange(10000, 100000)
    if maker == 2:  # GIGA: six digits
        return "%06d" % rng.randrange(100000, 1000000)
    if maker == 3:  # JOYSOUND: five or six digits
        return str(rng.randrange(10000, 1000000))
    if maker == 4:  # BeMax's: four or five digits
        return str(rng.randrange(1000, 100000))
    if maker == 5:  # Prologue21: at most six digits
        return str(rng.randrange(100, 1000000))
    return "%04d-%02d" % (rng.randrange(1000, 10000), rng.randrange(1, 100))  # DAM


# Made-up works: reading (the sort key), title, songs (category, title, singer).
# Several titles and names hold characters whose second byte is 0x5C
# (表 ソ 能 十 予 構 暴 申 噂 貼 蚕 欺 圭).
WORKS = [
    ("アオゾラタンテイダン", "青空探偵団", [("OP", "まっすぐDays", "晴海ゆかり"), ("ED", "放課後シグナル", "晴海ゆかり"), ("IS", "ソーダ色の約束", "浜辺ミナト")]),
    ("イセカイコンビニテンチョウ", "異世界コンビニ店長", [("OP", "いらっしゃいませ異世界", "コンビニーズ"), ("ED", "深夜十二時のレジ", "相沢しおん")]),
    ("ウミネコシンブン", "うみねこ新聞", [("OP1", "号外ラプソディ", "小野寺ユウ"), ("OP2", "特ダネ予報", "小野寺ユウ"), ("ED", "夕刊のソネット", "美波あかり")]),
    ("カゼノマホウツカイ", "風の魔法使い", [("OP", "風読みの歌", "北條レイナ"), ("ED1", "能登の空へ", "北條レイナ"), ("ED2", "構えて、放て", "ブレイズ"), ("IS", "暴風警報", "ブレイズ")]),
    ("キカイジカケノアリス", "機械仕掛けのアリス", [("OP", "歯車ワルツ", "アリス・ノーツ"), ("ED", "ゼンマイの夢", "七瀬まひる")]),
    ("ギンガテツドウノヨル", "銀河鉄道の夜想曲", [("OP", "十番目の星座", "星野カナタ"), ("IS", "終着駅で待ってて", "星野カナタ")]),
    ("ゲツヨウビノマジョ", "月曜日の魔女", [("OP", "ブルーマンデー・マジック", "黒崎リリ"), ("ED", "申し子たちの夜", "黒崎リリ")]),
    ("コウコウキュウドウブ", "高校弓道部", [("OP", "一射入魂", "的中ガールズ"), ("ED", "残心", "的中ガールズ"), ("CM", "弓道部員募集中", "的中ガールズ")]),
    ("サクラノウタゲ", "桜の宴", [("OP", "花冷えの街", "千早さくら"), ("ED", "散りゆく前に", "千早さくら")]),
    ("シンカイノオウジョ", "深海の王女", [("OP", "マリンスノー", "海野しずく"), ("IS", "噂の人魚", "海野しずく"), ("ED", "泡になっても", "水無月レン")]),
    ("ソラトブペンギン", "空飛ぶペンギン", [("OP", "ペンギン・ソング", "アイスバーグ"), ("ED", "南極予報", "アイスバーグ")]),
    ("タイムリープガクエン", "タイムリープ学園", [("OP", "昨日へ走れ", "時任ハルカ"), ("ED", "もう一度の放課後", "時任ハルカ"), ("IS", "時計塔の鐘", "時任ハルカ")]),
    ("チョウジゲンロボグランソード", "超次元ロボ グランソード", [("OP", "発進!グランソード", "熱血シンガーズ"), ("ED", "鋼の背中", "大門剛"), ("IS", "合体せよ!", "熱血シンガーズ")]),
    ("ツキヨノネコ", "月夜の猫", [("OP", "にゃんだふる・ナイト", "ミケとタマ"), ("ED", "ひだまり表通り", "ミケとタマ")]),
    ("テンクウノシロ", "天空の城塞", [("OP", "雲を貫け", "蒼井ソラ"), ("ED", "欺かれた王", "蒼井ソラ")]),
    ("トウキョウヨウカイエマキ", "東京妖怪絵巻", [("OP", "百鬼夜行ストリート", "夜叉丸"), ("ED", "提灯の灯り", "朧月夜子"), ("IS", "蚕の糸", "朧月夜子")]),
    ("ナナイロノハーモニー", "七色のハーモニー", [("OP", "レインボー・コード", "ハーモニクス"), ("ED", "和音の向こう", "ハーモニクス")]),
    ("ハヤテノキシ", "疾風の騎士", [("OP", "ランスを掲げて", "騎士団長ガレス"), ("ED", "圭角の月", "白石メイ")]),
    ("ヒマワリバタケデアイマショウ", "ひまわり畑で会いましょう", [("OP", "夏のサンライズ", "日向ことり"), ("ED", "麦わら帽子の約束", "日向ことり")]),
    ("フシギノクニノショクドウ", "不思議の国の食堂", [("OP", "いただきますの魔法", "厨房ファイブ"), ("ED", "ごちそうさまの歌", "厨房ファイブ"), ("IS", "秘伝のソース", "料理長ジロー")]),
    ("ホシフルオカノテンモンダイ", "星降る丘の天文台", [("OP", "プラネタリウム", "天宮すばる"), ("ED", "流星に貼った願い", "天宮すばる")]),
    ("マジカルスイーツプリンセス", "マジカル☆スイーツプリンセス", [("OP", "シュガー・スパイス・マジカル", "スイーツ隊"), ("ED", "甘くて苦いチョコの味", "スイーツ隊")]),
    ("ミライケイサツ", "未来警察", [("OP", "緊急出動", "サイレンズ"), ("ED", "夜明けの検問", "サイレンズ")]),
    ("ヤマネコビストロ", "山猫ビストロ", [("OP", "注文の多い料理店で", "森野こだま"), ("op", "まかないテーマ", "森野こだま")]),
    ("ユウシャノヨビコウ", "勇者の予備校", [("OP", "合格祈願クエスト", "勇者候補生"), ("ED", "模試の結果は明日", "勇者候補生"), ("IS", "十字路の賢者", "賢者マーリン")]),
    ("ロクメイカンロマン", "鹿鳴館浪漫", [("OP", "舞踏会の夜に", "花園すみれ"), ("ED", "文明開化の鐘", "花園すみれ")]),
    ("ワタシノアイボウハドラゴン", "私の相棒はドラゴン", [("OP", "火を吹くフレンド", "竜崎ヒカル"), ("ED", "背中に乗って", "竜崎ヒカル")]),
]

# Songs of no work: the sort key is the reading of the song title.
GENERAL = [
    ("アイノカタチ", "愛のかたち", "歌謡曲", "岬ひろみ"),
    ("アメノヒノソネット", "雨の日のソネット", "J-POP", "ミッドナイト・ブルー"),
    ("カエリミチ", "帰り道", "J-POP", "遠藤ハルオ"),
    ("キタノミナトマチ", "北の港町", "演歌", "波止場健"),
    ("サヨナラノマエニ", "さよならの前に", "J-POP", "月島ナオ"),
    ("ジュウイチガツノカゼ", "十一月の風", "フォーク", "木枯らし兄弟"),
    ("セイシュンヒョウリュウキ", "青春漂流記", "ロック", "ザ・ドリフターズ・ボーイ"),
    ("ソツギョウシキノアサ", "卒業式の朝", "合唱", "桜ヶ丘中学合唱部"),
    ("ナミダノテイキビン", "涙の定期便", "演歌", "港町ゆき"),
    ("ヒョウリイッタイ", "表裏一体", "ロック", "ダブルフェイス"),
    ("マフユノセレナーデ", "真冬のセレナーデ", "J-POP", "氷室ユキ"),
    ("ヨゾラノムコウガワ", "夜空の向こう側", "J-POP", "スターゲイザーズ"),
    ("ワスレナグサ", "忘れな草", "歌謡曲", "岬ひろみ"),
    # Texts in the forms the song filter folds: half-width katakana from an
    # old keyboard, ヴ, full-width letters, the wave dash.
    ("ｿｰﾀﾞﾌﾛｰﾄ", "ｿｰﾀﾞﾌﾛｰﾄ", "J-POP", "ﾊﾟﾗｿﾙ"),
    ("ヴィーナスノワルツ", "ヴィーナスのワルツ", "歌謡曲", "ＡＢＣシスターズ"),
    ("ツキミソウ", "月見草～夜想曲～", "演歌", "波止場健"),
]


def sample_lines():
    """Each maker's song lines: (sort key, work, category, title, singer, number)."""
    rng = random.Random(1995)
    per_maker = [[] for _ in PREFIXES]
    songs = []
    for reading, work, entries in WORKS:
        for category, title, singer in entries:
            songs.append((reading, work, category, title, singer))
    for reading, title, category, singer in GENERAL:
        songs.append((reading, title, category, title, singer))
    for index, song in enumerate(songs):
        # Every song at two makers or more; some everywhere.
        count = 7 if index % 5 == 0 else rng.randrange(2, 7)
        for maker in sorted(rng.sample(range(7), count)):
            per_maker[maker].append(song + (song_number(maker, rng),))
    # One song twice in one file with its own numbers: the merge keeps one.
    per_maker[3].append(songs[0] + ("99999",))
    return per_maker


def write_file(path, heading, lines):
    with open(path, "wb") as out:
        out.write(("[%s]\r\n" % heading).encode("cp932"))
        out.write("% sort key, work title, category, song title, singer, number\r\n".encode("cp932"))
        for fields in lines:
            out.write(("\t".join(fields) + "\r\n").encode("cp932"))


def write_sample(directory):
    per_maker = sample_lines()
    for maker, prefix in enumerate(PREFIXES):
        write_file(os.path.join(directory, prefix + "atl1.dat"),
                   "%s 曲目リスト (サンプル)" % MAKER_NAMES[maker], per_maker[maker])


# Pieces for generated catalogues.
KANA = "アイウエオカキクケコサシスセソタチツテトナニヌネノハヒフヘホマミムメモヤユヨラリルレロワン"
KANJI = "愛海空星夢花風月雪光夜恋春夏秋冬青赤白黒金銀剣王姫竜鳥猫犬森山川街駅船旅表十能予構暴申噂"
HIRA = "あいうえおかきくけこさしすせそたちつてとなにぬねのはひふへほまみむめもやゆよらりるれろわ"
CATEGORIES = ["OP", "OP", "ED", "ED", "IS", "OP1", "OP2", "ED1", "CM", "挿入歌", "J-POP", "演歌"]


def word(rng, alphabet, low, high):
    return "".join(rng.choice(alphabet) for _ in range(rng.randrange(low, high + 1)))


def write_generated(directory, lines_per_file):
    rng = random.Random(lines_per_file)
    # Works with several songs each; a song appears in several makers' files.
    work_count = max(1, lines_per_file // 4)
    works = []
    for _ in range(work_count):
        works.append((word(rng, KANA, 3, 10), word(rng, KANJI, 2, 6) + word(rng, HIRA, 0, 3)))
    song_count = max(1, lines_per_file * 7 // 3)
    songs = []
    for _ in range(song_count):
        reading, work = rng.choice(works)
        songs.append("\t".join((reading, work, rng.choice(CATEGORIES),
                                word(rng, HIRA + KANJI, 3, 9), word(rng, KANJI, 2, 4) + word(rng, KANA, 0, 3))))
    for maker, prefix in enumerate(PREFIXES):
        with open(os.path.join(directory, prefix + "atl1.dat"), "wb") as out:
            chunk = ["[%s generated]\r\n" % MAKER_NAMES[maker]]
            for _ in range(lines_per_file):
                chunk.append(rng.choice(songs) + "\t" + song_number(maker, rng) + "\r\n")
                if len(chunk) >= 10000:
                    out.write("".join(chunk).encode("cp932"))
                    chunk = []
            out.write("".join(chunk).encode("cp932"))


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    group = parser.add_mutually_exclusive_group(required=True)
    group.add_argument("--sample", action="store_true", help="write the small sample catalogue")
    group.add_argument("--lines", type=int, metavar="N", help="generated song lines per file")
    parser.add_argument("directory")
    args = parser.parse_args()
    os.makedirs(args.directory, exist_ok=True)
    if args.sample:
        write_sample(args.directory)
    else:
        write_generated(args.directory, args.lines)


if __name__ == "__main__":
    main()
