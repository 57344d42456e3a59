#pragma once
// Every fixed text the program shows or throws, in one table. The texts are
// the program's own and are asserted verbatim in the tests.
#include <array>
#include <string_view>

namespace msg {

// --- model: document, helpers, undo ---
inline constexpr std::string_view kProductTitle = "TKZ声波透射分析软件    2.1.171010";
inline constexpr std::string_view kUntitled = "\\无标题";
// helpers: edit-text numbers, the text log, the depth grid
inline constexpr std::string_view kNumberOutOfRange =
    "您所输入的数据严重超出范围！程序将记录上次有效的数据";
inline constexpr std::string_view kErrorCaption = "ERROR";
// A typed number no float holds as typed, with the range of those that fit
// (number_input.cpp keeps to it).
inline constexpr std::string_view kTypedNumberOutOfRange =
    "您所输入的数据严重超出范围（可输入0，或绝对值在1.18e-38至3.40e38之间的数）！"
    "程序将记录上次有效的数据";
inline constexpr std::string_view kLogCreateFailed = "创建TXT日志文件失败!";
inline constexpr std::string_view kDepthGridTooLarge =
    "桩长或测点间距异常：每个剖面的测点数不能超过100000！";
// undo and redo
inline constexpr std::string_view kUndoBeginWhileOpen =
    "开始操作一步的入栈错误，上一步操作的入栈没有结束！";
inline constexpr std::string_view kUndoEndWithoutBegin =
    "结束操作一步的入栈错误，这一步操作的入栈没有开始！";
inline constexpr std::string_view kUndoPushWithoutBegin =
    "延续操作一步的入栈错误，此次操作的入栈没有开始！";
inline constexpr std::string_view kUndoFailed = "撤销出错！";
inline constexpr std::string_view kUndoTrimFailed = "删除撤销容器的数据出错！";

// --- platform: archive stream (settings file) ---
inline constexpr std::string_view kArchiveTruncated = "存档数据不完整：内容在预期位置之前结束。";
inline constexpr std::string_view kArchiveBadText = "存档数据已损坏：文本的长度标记无效。";

// --- files: readers and writers ---
// data-file object, probe, opening
// Followed by why (a kReason text) when the file cannot be opened.
inline constexpr std::string_view kProbeOpenFailed = "打开文件失败！";
inline constexpr std::string_view kProbeAllocFailed = "分配内存失败！";
// Followed by why (a kReason text) when the main file cannot be read.
inline constexpr std::string_view kOpenFileFailed = "打开文件失败 o_o ！";
// The writer of a keyword text cannot create its wave file.
inline constexpr std::string_view kCreateChdFailed = "创建CHD文件失败！";
// The wave file beside a keyword text (*.CHD of *.CHT, *.RDA of *.RTX, *.CHR
// or else *.CHD of *.CHS) is missing, or cannot be read and why; by name.
inline constexpr std::string_view kCompanionMissing = "找不到与之配套的波形文件“%s”，无法读取！";
inline constexpr std::string_view kCompanionEitherMissing =
    "找不到与之配套的波形文件“%s”或“%s”，无法读取！";
inline constexpr std::string_view kCompanionUnreadable = "无法读取与之配套的波形文件“%s”：%s";
// Why a file cannot be opened or read (platform/read_failure.cpp), by the
// system's error: a sentence after the text of the failed open.
inline constexpr std::string_view kReasonMissing = "文件不存在。";
inline constexpr std::string_view kReasonNoPermission = "没有读取该文件的权限。";
inline constexpr std::string_view kReasonFolder = "这是一个文件夹，不是文件。";
inline constexpr std::string_view kReasonNotRegular = "这不是普通文件（而是设备、管道等）。";
inline constexpr std::string_view kReasonIoError = "读取时发生输入/输出错误（磁盘或网络故障）。";
inline constexpr std::string_view kReasonNameTooLong = "文件路径过长。";
inline constexpr std::string_view kReasonLinkLoop = "符号链接循环，找不到文件。";
inline constexpr std::string_view kReasonTooManyOpen = "系统打开的文件过多。";
inline constexpr std::string_view kReasonNoMemory = "内存不足。";
inline constexpr std::string_view kReasonStale = "网络上的文件已失效，请重新连接后再试。";
inline constexpr std::string_view kReasonOther = "系统错误（错误号%d）。";
// Why a file cannot be written (platform/write_failure.cpp), by the
// system's error: a phrase after the file it concerns.
inline constexpr std::string_view kWriteReasonDiskFull = "磁盘空间不足";
inline constexpr std::string_view kWriteReasonReadOnlyDisk = "所在的磁盘或分区为只读";
inline constexpr std::string_view kWriteReasonReadOnlyFile = "文件为只读";
inline constexpr std::string_view kWriteReasonFolderReadOnly = "所在的文件夹不允许写入";
inline constexpr std::string_view kWriteReasonIsFolder = "同名的文件夹占据了它的位置";
inline constexpr std::string_view kWriteReasonFileInPlace = "同名的文件占据了它的位置";
inline constexpr std::string_view kWriteReasonNoFolder = "所在的文件夹不存在";
inline constexpr std::string_view kWriteReasonNotAFolder = "路径中有一级是文件，不是文件夹";
inline constexpr std::string_view kWriteReasonNameTooLong = "文件路径过长";
inline constexpr std::string_view kWriteReasonTooLarge = "文件超过了系统允许的大小";
inline constexpr std::string_view kWriteReasonIoError = "写入时发生输入/输出错误（磁盘或网络故障）";
inline constexpr std::string_view kWriteReasonLinkLoop = "符号链接循环";
inline constexpr std::string_view kWriteReasonTooManyOpen = "系统打开的文件过多";
inline constexpr std::string_view kWriteReasonNoMemory = "内存不足";
inline constexpr std::string_view kWriteReasonTemporaryRemoved = "写好的临时文件在放到位之前被其他程序删除了";
inline constexpr std::string_view kWriteReasonStale = "网络上的文件已失效，请重新连接后再试";
inline constexpr std::string_view kWriteReasonUnknown = "写入失败";
inline constexpr std::string_view kWriteReasonOther = "系统错误（错误号%d）";
// A working folder of the program in the system's temporary folder that
// cannot be made or written: after the text of what was refused, the
// temporary folder and why (a kWriteReason text, or one of the two below
// that speak of the folder itself).
inline constexpr std::string_view kTemporaryFolderFailed = "\n临时文件夹“%s”：%s。";
inline constexpr std::string_view kTemporaryFolderMissing = "该文件夹不存在";
inline constexpr std::string_view kTemporaryFolderNoWriting = "该文件夹不允许写入";
// Follow the text of a failed write: the file and why, or only why when
// the text names the file already.
inline constexpr std::string_view kWriteFailedFile = "\n文件“%s”：%s。";
inline constexpr std::string_view kWriteFailedReason = "\n原因：%s。";
inline constexpr std::string_view kCreateChwFailed = "创建CHw文件失败！";
inline constexpr std::string_view kFileSizeBad = "文件的大小异常!";
inline constexpr std::string_view kReadFileFailed = "读取文件失败！";
// A result container without the length marker its writer ends it with,
// after kReadFileFailed: zero bytes at its end, where the marker belongs
// (their count in the %d), or none.
inline constexpr std::string_view kContainerTailZeroed =
    "文件已损坏：文件末尾的%d个字节都是零，"
    "结果文件结尾的长度标记（SampleDataBinaryFileBegin:）已不存在。";
inline constexpr std::string_view kContainerWithoutMarker =
    "文件不完整或已损坏：文件末尾没有结果文件结尾的长度标记（SampleDataBinaryFileBegin:）。";
// %s the container: it ends inside the length marker its writer ends it
// with, or the marker gives a text length the file does not hold (%s).
inline constexpr std::string_view kContainerMarkerCut =
    "文件“%s”不完整：在文件末尾的长度标记（SampleDataBinaryFileBegin:）之中就已结束"
    "（复制或下载可能中断了），无法读取！";
// %s the container: it ends inside its text part, before its waves and
// the length marker.
inline constexpr std::string_view kContainerTextCut =
    "文件“%s”不完整：在结果文本之中就已结束，其后的波形和文件末尾的长度标记"
    "（SampleDataBinaryFileBegin:）都已缺失（复制或下载可能中断了），无法读取！";
inline constexpr std::string_view kContainerLengthBad =
    "文件“%s”已损坏：文件末尾的长度标记（SampleDataBinaryFileBegin:）给出的文本长度%s"
    "不在文件之内，无法读取！";
inline constexpr std::string_view kFileChangedWhileReading =
    "文件在读取过程中被其他程序修改，读取失败！请稍后重新打开。";
// Any reader: more points in one section than any depth grid may hold.
inline constexpr std::string_view kTooManyPoints =
    "文件异常：每个剖面的测点数不能超过100000，拒绝打开！";
// Points a reader or the open dropped or completed: "文件中有" + count + reason.
inline constexpr std::string_view kPointsCountBefore = "文件中有";
inline constexpr std::string_view kPointsBelowPile = "个测点深于桩长，已舍去。";
inline constexpr std::string_view kPointsOutOfOrder =
    "个测点的深度不是由深到浅排列（与前一测点相同或更深），已舍去。";
inline constexpr std::string_view kPointsBadSlot = "个测点的剖面号无效，已舍去。";
inline constexpr std::string_view kPointsWaveCompleted =
    "个测点的波形不完整（文件在波形中间结束），缺少的采样已补为零线。";
inline constexpr std::string_view kPointsWithoutWave =
    "个测点的波形长度超过1024个采样，无法读取其波形，已舍去。";
// Damage the readers cannot see (document/pile_damage.cpp): records and
// waves of zero bytes.
inline constexpr std::string_view kPointsZeroed =
    "个测点的记录全为零（测距、声时和波幅都是零，波形是零线），不是测量数据，已舍去。";
inline constexpr std::string_view kPointsZeroWave =
    "个测点的波形全为零线（文件中该波形的采样都是零），波形已损坏。";
inline constexpr std::string_view kPointsNearZeroWave =
    "个测点的波形只有几个采样不在零线上（文件中该波形的其余采样都是零），"
    "不是测量的波形，波形已损坏。";
inline constexpr std::string_view kRowsBlanked =
    "文件已损坏：测点表的后一部分是空白（零字节），其中的测点无法读取，只读取了其前面的测点。";
// A section an output judges (a result's in output, a raw file's every
// one) none of whose points has a velocity (no arrival picked, or no
// transducer distance): the pile cannot be judged. Named by its tubes.
inline constexpr std::string_view kSectionWithoutVelocity =
    "剖面%s没有一个测点有声速（声时未判读或测距为零），无法判定桩身完整性类别。";
// A section an output judges where the standards' statistics take fewer
// than two velocities (a tube blocked below the head, a run stopped after a reading):
// no critical value, so no class. Named by its tubes.
inline constexpr std::string_view kSectionTooFewVelocities =
    "剖面%s参与统计的测点（有声速的测点，最浅的一个除外）不足两个，无法计算声速临界值，"
    "无法判定桩身完整性类别。";
// The same where enough points have a velocity but the user's valid-velocity
// range leaves the statistics fewer than two.
inline constexpr std::string_view kSectionTooFewInSpeedRange =
    "剖面%s参与统计的测点中，声速在“设置声速的有效范围”之内的不足两个，无法计算声速临界值，"
    "无法判定桩身完整性类别。";
// The same where the print settings' point decimation (报告移距) leaves the
// statistics fewer than two: the section, every how many points one is taken.
inline constexpr std::string_view kSectionTooFewAtStep =
    "剖面%s按“打印内容设置”的报告移距每%d个测点取一个，参与统计的测点不足两个，"
    "无法计算声速临界值，无法判定桩身完整性类别。";
// A section with enough velocities whose standard's statistics still give
// none: the iteration dropped values below its critical value until fewer
// than two were left. The section, the standard's code.
inline constexpr std::string_view kSectionIterationFailed =
    "剖面%s的声速按%s统计时，迭代逐次剔除低于临界值的声速后参与统计的不足两个，"
    "没有声速平均值和临界值，无法判定桩身完整性类别。";
// The same for the amplitude statistics of the standards that iterate them.
inline constexpr std::string_view kSectionAmplitudeIterationFailed =
    "剖面%s的波幅按%s统计时，迭代逐次剔除低于临界值的波幅后参与统计的不足两个，"
    "没有波幅临界值，无法判定桩身完整性类别。";
// The same for a standard that takes the amplitudes' mean without
// iterating: amplitudes far below any a wave gives leave no critical value.
inline constexpr std::string_view kSectionAmplitudesOutOfRange =
    "剖面%s的波幅数值超出有效范围，按%s统计得不出波幅临界值，无法判定桩身完整性类别。";
// A standard judging the whole pile: another section's statistics failed,
// so no section has a critical value. The section, the standard, the
// section that failed.
inline constexpr std::string_view kSectionPileIterationFailed =
    "剖面%s无法判定桩身完整性类别：%s由全桩各剖面的统计得出声速临界值，剖面%s的声速无法统计，"
    "没有声速临界值。";
// A section shown or reported with points whose first arrival is not
// picked (index 0): they have no velocity, enter no statistics and get no
// class. The section, the number of such points.
inline constexpr std::string_view kSectionUnpickedPoints =
    "剖面%s有%d个测点的首波声时未判读，没有声速，不参与统计，不评定类别。";
// A statistics table's cell of a section the standards cannot judge (the
// reason is told beside it): no value, no class.
inline constexpr std::string_view kNotJudgedCell = "无法判定";
// Any reader: the file ends before what it lists (its parts, sections or
// rows): it was cut short, and only its beginning was read.
inline constexpr std::string_view kFileEndsEarly =
    "文件不完整：在其所列的剖面和测点结束之前就已结束，只读取了其中一部分。";
// A keyword text whose wave file holds whole waves past the last one any
// row names: the wave file, the count of such waves. Rows at the table's
// end may be missing, or the waves are spare; either way not all was read.
inline constexpr std::string_view kWavesNamedByNoRow =
    "波形文件“%s”中，测点表所指的最后一个波形之后还有%d个完整的波形，"
    "没有任何测点行指向它们：测点表末尾的测点行可能缺失，只读取了表中列出的测点。";
// keyword text format
inline constexpr std::string_view kPipeNumBad = "管数PIPENUM:过大或过小!";
inline constexpr std::string_view kSectNumBad =
    "文件中PLTKZ_CrsHlDat_Section:数据中，剖面数目（secNum）错误!";
// %s the text, which ends inside its head: no section count, nor any part
// that follows the head.
inline constexpr std::string_view kKeywordHeadCut =
    "文件“%s”不完整：在文件头结束之前就已结束（复制或下载可能中断了），"
    "没有剖面表和测点表，无法读取！";
inline constexpr std::string_view kSectionParaSiBad =
    "读取PLTKZ_CrsHlDat_SectionPara:段中的SI异常！";
inline constexpr std::string_view kDefectParaSiBad = "读取PLTKZ_CrsHlDat_DefectPara:段中的SI异常！";
inline constexpr std::string_view kCreateChtFailed = "创建CHT/CHS文件失败！";
inline constexpr std::string_view kReadChdFailed = "读取CHD文件异常!";
// A keyword text whose table names a wave before its companion's start.
// %s the text, %d the row (counted from 1) whose position is not a wave's.
inline constexpr std::string_view kRayRowSeekBad =
    "文件“%s”的测点表第%d行的波形位置不在波形文件之内，无法读取！";
// %s the text, %d the rows of the table: what follows them is no row.
inline constexpr std::string_view kRayTableTrailingBytes =
    "文件“%s”的测点表在第%d行之后有不属于表格的内容（空白或零字节），无法读取！";
inline constexpr std::string_view kKeywordTextHoldsTen =
    "文本格式数据文件最多保存10个剖面，第11至18剖面中有数据，无法保存为此格式！";
// Binary instrument format (binary_reader.cpp).
// Followed by why (a kReason text).
inline constexpr std::string_view kBinaryOpenFailed = "打开文件失败 o_o ！";
inline constexpr std::string_view kBinaryWrongType = "文件类型不对，打开文件失败！";
// Result texts, containers and zip-packed results (result_*.cpp, zip_reader.cpp).
inline constexpr std::string_view kAnalysisSiBad = "读取文件PLTKZ_CrsHlDat_Analysis:段的SI异常";
inline constexpr std::string_view kCreateChpFailed = "创建CHP文件失败!";
inline constexpr std::string_view kCreateChpTextFailed = "创建CHP/CHS文件失败!";
inline constexpr std::string_view kCreateChpWavesFailed = "创建CHP/CHD文件失败!";
// %s: the archive, then why it cannot be opened (a kReason sentence).
inline constexpr std::string_view kZipUnreadable = "无法读取压缩结果文件“%s”：%s";
// %s: the file, which holds no zip archive at all.
inline constexpr std::string_view kZipNotAnArchive = "文件“%s”不是压缩结果文件，无法读取！";
// %s: the archive, then one of the three reasons below.
inline constexpr std::string_view kZipArchiveDamaged = "压缩结果文件“%s”已损坏，无法读取：%s！";
inline constexpr std::string_view kZipCutShort = "文件不完整，末尾缺失（复制或下载可能中断了）";
inline constexpr std::string_view kZipEndRecordDamaged = "文件末尾的目录记录已损坏";
inline constexpr std::string_view kZipDirectoryDamaged = "文件中的目录已损坏";
// %s: the archive, the member, then one of the four reasons below.
inline constexpr std::string_view kZipMemberDamaged = "压缩结果文件“%s”已损坏，无法读取：“%s”%s！";
// %d: the bytes the member inflates to, then the size the archive states.
inline constexpr std::string_view kZipDamagedSize = "解压后为%d字节，而文件记录的是%d字节";
inline constexpr std::string_view kZipDamagedChecksum = "解压后的校验值与文件记录的不符";
inline constexpr std::string_view kZipDamagedData = "的压缩数据无法解压";
inline constexpr std::string_view kZipDamagedHeader = "的文件头已损坏";
// %s: the archive, then its member: leads what the member's reader or
// opening's checks refuse, said of the member.
inline constexpr std::string_view kZipMemberRefused = "压缩结果文件“%s”中的“%s”无法读取：";
// %s: the archive, then its member: leads what the member's reader passed
// over while reading it (cut short, values not taken), said of the member.
inline constexpr std::string_view kZipMemberPassedOver = "压缩结果文件“%s”中的“%s”：";
// %s: the archive, then the member's name.
inline constexpr std::string_view kZipMemberHasPath =
    "压缩结果文件“%s”中的文件名“%s”含有路径，拒绝读取！";
// %s: the archive whose pair could not be unpacked into the temporary
// folder (followed by kTemporaryFolderFailed).
inline constexpr std::string_view kZipUnpackFailed = "无法在临时文件夹中解压压缩结果文件“%s”！";
// %s: the archive, the missing member(s), then the members it holds.
inline constexpr std::string_view kZipPairMissing =
    "压缩结果文件“%s”中没有“%s”（其中的文件：%s）！";
// %s: the archive; %s %s: the two members opening takes; %d and %s: what
// the archive holds.
inline constexpr std::string_view kZipNotTwoMembers =
    "压缩结果文件“%s”应只含“%s”和“%s”两个文件，其中却有%d个文件（%s）！";
inline constexpr std::string_view kZipNoMembers = "无";
// %s: the archive, then the member.
inline constexpr std::string_view kZipMemberTooLarge =
    "压缩结果文件“%s”中的“%s”解压后超过256MB，超出任何桩的数据量，拒绝读取！";
inline constexpr std::string_view kZipRatioTooHigh =
    "压缩结果文件“%s”中“%s”的压缩比超过200:1，不是正常的结果文件，拒绝读取！";
// Word documents and their pictures (platform/docx_package.cpp, picture_file.cpp).
inline constexpr std::string_view kDocxWriteFailed = "保存Word文档失败！";
inline constexpr std::string_view kPictureUnreadable = "图片文件无法读取或已损坏！";
// "报告输出到WORD" (print/word_report_view.cpp).
inline constexpr std::string_view kFilterWordReport = "Word文档 (*.docx)|*.docx||";
inline constexpr std::string_view kWordReportBusy = "正在输出Word报告，请稍候……";
// Opening a pile (doc_open.cpp); the unknown-kind text is kOpenKindUnknown.
inline constexpr std::string_view kOpenUnknownPathBefore = "文件“";
inline constexpr std::string_view kOpenUnknownPathAfter = "”为无法识别的文件类型！";
inline constexpr std::string_view kOpenResultTitle = "打开结果文件 ";
inline constexpr std::string_view kFilterOpenResult = "声波结果文件 (*.CHP;*.CHS)|*.CHP;*.CHS||";
inline constexpr std::string_view kTitleSeparator = "    —    ";
inline constexpr std::string_view kOpenNoPoints = "文件中没有可用的测点，打开文件失败！";
// Binary writer, CT analysis file, RTX/RDA pair (binary_writer.cpp,
// ct_analysis_file.cpp, rtx_rda.cpp).
// "创建" + the kind written (CHP, CHZ, CT) + "文件失败 o_o ！".
inline constexpr std::string_view kCreateBinaryFailedBefore = "创建";
inline constexpr std::string_view kCreateBinaryFailedAfter = "文件失败 o_o ！";
inline constexpr std::string_view kCtpCannotWrite = "Error 0002: Cannot write to file ";
inline constexpr std::string_view kReadRdaFailed = "读取RDA文件异常!";
// An RTX whose ray table holds fewer rows than its head's RAYNUM: the
// count the head gives, then the rows read.
inline constexpr std::string_view kRtxRowsMissing =
    "文件不完整：文件头记录有%d行测点（RAYNUM），测点表中却只有%d行，只读取了其中一部分。";
// Saving a pile (doc_save.cpp).
inline constexpr std::string_view kDuplicateTubePair = "该桩的剖面号有重复的！不能保存数据！";
inline constexpr std::string_view kOpenFileFirst = "请先打开文件!";
// No writer writes a pile the readers would refuse.
inline constexpr std::string_view kNothingToSave = "没有含波形的测点，不能保存数据！";
// A binary file of a fan whose held receiver lies above the saved range's
// top: its reader takes a depth above 0 m for the surface. Then what would
// save: a range whose top reaches the held depth (when one can), and the
// result file, whose container keeps every ray (when its save takes the pile).
inline constexpr std::string_view kFanHeldAboveTop =
    "文件“%s”不能保存：扇形测量剖面中不动的换能器（深度%.2f m）在所保存范围的顶点以上，"
    "再次打开时其深度将读为0 m，测距随之改变！";
inline constexpr std::string_view kFanHeldSavesWithRangeTop =
    "\n截取范围的顶点在%.2f m或更浅处时可以保存；也可改为保存结果文件（*.CHP）。";
inline constexpr std::string_view kFanHeldSavesAsResult = "\n可改为保存结果文件（*.CHP）。";
inline constexpr std::string_view kFanHeldSavesWithRangeTopAlone =
    "\n截取范围的顶点在%.2f m或更浅处时可以保存。";
// A result file that cannot keep the analysed range (a fan's held
// transducer above its top): %s the file, then the range's top and foot (m).
inline constexpr std::string_view kFanRangeLost =
    "扇形测量剖面中不动的换能器在截取范围的顶点以上，文件“%s”不能保留截取范围 %.2f～%.2f m，"
    "只能保存全部测点：再次打开时分析全部测点，统计结果随之改变。\n是否保存全部测点？";
// A raw text of the wave train holds every point as measured and has no
// field for the analysed range: %s the file, the range's top and foot (m),
// then kRangeKeptByResultFile where 保存结果文件 takes the pile, or nothing.
inline constexpr std::string_view kTrainRangeLost =
    "文件“%s”保存全部测点，不能保留截取范围 %.2f～%.2f m：再次打开时分析全部测点，"
    "统计结果随之改变。%s\n是否保存全部测点？";
inline constexpr std::string_view kRangeKeptByResultFile = "结果文件（*.CHP）可保留截取范围。";
// A point written above 0 m (a fan's still transmitter above the saved
// range's top, or a depth above the surface): the reader ends its table there.
inline constexpr std::string_view kDepthAboveSurface =
    "文件“%s”不能保存：有测点的发射深度在所保存范围的顶点以上，再次打开时将读不到这些测点！";
// Two rows of a section would merge when read (files/written_rows.h): %s the
// file, %s the section ("1-2"), then the depth (m) both are read at.
inline constexpr std::string_view kRowsMergeOnReading =
    "文件“%s”不能保存：剖面%s有多个测点的深度在该文件中都记为%.2f m，再次打开时将合并为一个测点！";
// Added when the section is a fan its rows no longer read as.
inline constexpr std::string_view kRowsFanNotRead =
    "\n该剖面中不动换能器深度相同的测点不超过一半，再次打开时将不再认作扇形测量，"
    "测点深度将按发射深度读取。";
// A fan section whose saved rows would no longer read as a fan (without any
// merging; files/written_rows.h), followed by kRowsFanNotRead: %s the file,
// %s the section ("1-2").
inline constexpr std::string_view kFanNotReadBack =
    "文件“%s”不能保存：扇形测量剖面%s保存后再次打开时，测距将按水平距离计算，波速随之改变！";
// A section measured straight whose saved rows would read as a fan: more
// than half of them repeat the previous row's depth of one transducer (a
// depth counter that stuck). %s the file, %s the section ("1-2"), %s the
// transducer (kStuckReceiver or kStuckTransmitter). Followed by what saves:
// the points deleted from it put back where its whole range alone would not
// save, then the saves of kRowsSaveWholeRange and the like.
inline constexpr std::string_view kStraightReadAsFan =
    "文件“%s”不能保存：剖面%s不是扇形测量，但所保存的测点中超过一半的%s深度与前一测点相同，"
    "再次打开时将认作扇形测量，测距将按斜距计算，波速随之改变！";
inline constexpr std::string_view kStuckReceiver = "接收换能器";
inline constexpr std::string_view kStuckTransmitter = "发射换能器";
inline constexpr std::string_view kStraightSavesWithPointsBack =
    "\n可改为恢复该剖面删除的测点（撤销删除），截取范围包括该剖面全部测点时保存。";
// Last after either refusal, and after kDepthAboveSurface: the saves that
// would write the rows so (the analysed range over every point, the result
// file), when any does. kRowsSaveAsResult also follows kUnkeptNotSaved
// where 保存结果文件 takes the pile.
inline constexpr std::string_view kRowsSaveWholeRange = "\n截取范围包括全部测点时可以保存。";
inline constexpr std::string_view kRowsSaveAsResult = "\n可改为保存结果文件（*.CHP）。";
inline constexpr std::string_view kRowsSaveWholeRangeOrResult =
    "\n截取范围包括全部测点时可以保存；也可改为保存结果文件（*.CHP）。";
// A save checked by opening its copy first: "%s" the target, then why.
inline constexpr std::string_view kSaveWouldNotReopen =
    "文件“%s”保存后将无法再次打开，未保存！原因：%s";
inline constexpr std::string_view kSaveWouldLosePoints =
    "文件“%s”保存后再次打开时将少%d个测点，未保存！";
// The copy such a save opens first could not be written into the temporary
// folder (followed by kTemporaryFolderFailed): the target is not at fault.
inline constexpr std::string_view kSaveCheckFailed = "无法在临时文件夹中写入检查用的副本，未保存！";
inline constexpr std::string_view kKeywordTextTubeCount =
    "文本格式数据文件需要2至5根声测管，无法保存为此格式！";
// Saving as x.CHS writes the container x.CHP: "保存为结果文件将写入“" + path + "”...".
inline constexpr std::string_view kAskReplaceContainerBefore = "保存结果文件将写入“";
inline constexpr std::string_view kAskReplaceContainerAfter = "”，该文件已存在，是否替换？";
// Marked oblique areas a save cannot keep: asked before they are lost (a
// raw file has no place for them; a result file keeps them only with exactly
// two oblique sections among the first ten; a pile whose result text cannot
// be written goes to the binary result file, which has no place either).
inline constexpr std::string_view kObliqueAreasLostRawFile =
    "原始数据文件不能保存标记的斜测缺陷区，保存后这些缺陷区将丢失"
    "（保存为结果文件*.CHP可以保留）。是否继续保存？";
inline constexpr std::string_view kObliqueAreasLostNotTwoSections =
    "标记的斜测缺陷区只能随两个斜测剖面一起保存，本桩保存的斜测剖面不是两个，"
    "保存后这些缺陷区将丢失。是否继续保存？";
inline constexpr std::string_view kObliqueAreasLostBinaryResult =
    "此桩只能保存为二进制结果文件，其中不能保存标记的斜测缺陷区，"
    "保存后这些缺陷区将丢失。是否继续保存？";
// Pile values (those typed into the output form, and the diameter, always
// the pile's own) that the file about to be written would not give back,
// named before it is written: "[要保留标记的斜测缺陷区，结果文件（*.CHP）只能存为
// 文本格式；]原始数据文件（*.CHT）保存不了分析输出信息栏中的：桩长 25.00 m、
// 设计桩径 1255 mm（原始数据文件中的桩径只记到厘米，会成为另一个桩径）、
// 桩类型“预制”" and the choices.
inline constexpr std::array<std::string_view, 21> kPileValueNames = {
    "桩长",     "设计桩径", "桩顶标高", "桩底标高", "检测长度", "桩类型",
    "工程名称", "检测单位", "检测人员", "委托单位", "监理单位", "桩号",
    "设计强度", "灌注日期", "检测日期", "检测标准", "完整性类别",
    // Not a field of the form: what a fan's record says beside its rays.
    "扇形测量中固定的是发射换能器（文件中将记为固定接收换能器）",
    // Nor these: what the sections are judged by.
    "各剖面手工输入的临界值（此格式不能全部记下，重新打开后按计算的临界值判定）",
    "仪器的波幅除数（此格式不记除数，重新打开后波幅和波幅临界值会不同）",
    "各剖面是否参与整桩计算（此格式与“参与打印”只记一列，重新打开后整桩的声速临界值会不同）"};
inline constexpr std::string_view kUnkeptKindRaw = "原始数据文件";
inline constexpr std::string_view kUnkeptKindResultText = "文本格式的结果文件";
inline constexpr std::string_view kUnkeptKindBinaryResult = "二进制结果文件";
inline constexpr std::string_view kUnkeptFormatBefore = "（*";
inline constexpr std::string_view kUnkeptFormatAfter = "）";
// Why a *.CHP the user named is written as the result text.
inline constexpr std::string_view kUnkeptLeadBefore = "要保留";
inline constexpr std::string_view kUnkeptLeadAfter = "，结果文件（*.CHP）只能存为文本格式；";
inline constexpr std::string_view kUnkeptReasonAreas = "标记的斜测缺陷区";
inline constexpr std::string_view kUnkeptReasonFan = "扇形测量中固定的是发射换能器";
inline constexpr std::string_view kUnkeptReasonFanRange =
    "扇形测量剖面的截取范围（不动的换能器在其顶点以上）";
inline constexpr std::string_view kUnkeptReasonModelBefore = "仪器型号“";
inline constexpr std::string_view kUnkeptReasonModelAfter = "”";
inline constexpr std::string_view kUnkeptDropsBefore = "保存不了分析输出信息栏中的：";
// Before the entries of kPileValueNames beyond the form's (the fan's, the
// judgement's), alone or after the form's values.
inline constexpr std::string_view kUnkeptFanDropsAlone = "保存不了";
inline constexpr std::string_view kUnkeptFanDropsAlso = "，也保存不了";
inline constexpr std::string_view kUnkeptSeparator = "、";
inline constexpr std::string_view kUnkeptMetres = " m";
inline constexpr std::string_view kUnkeptMillimetres = " mm";
inline constexpr std::string_view kUnkeptTextBefore = "“";
inline constexpr std::string_view kUnkeptTextAfter = "”";
// "（文本格式的结果文件中的桩径只记到厘米，会成为另一个桩径）"
inline constexpr std::string_view kUnkeptDiameterBefore = "（";
inline constexpr std::string_view kUnkeptDiameterIn = "中的桩径只记到";
inline constexpr std::string_view kUnkeptCentimetres = "厘米";
inline constexpr std::string_view kUnkeptWholeMillimetres = "毫米";
inline constexpr std::string_view kUnkeptDiameterAfter = "，会成为另一个桩径）";
// The choices. A diameter the file would change is never written: then
// only what is offered instead, or nothing.
inline constexpr std::string_view kUnkeptOfferResult =
    "。\n选“是”改为保存结果文件（*.CHP），全部保留；";
inline constexpr std::string_view kUnkeptOfferBinaryBefore =
    "。\n选“是”改为保存二进制结果文件（*.CHP），保留这些数值，但不保存";
inline constexpr std::string_view kUnkeptOfferBinaryAfter = "；";
inline constexpr std::string_view kUnkeptNoElseNothing = "\n选“否”不保存。";
inline constexpr std::string_view kUnkeptNoWritesBefore = "\n选“否”仍保存";
inline constexpr std::string_view kUnkeptNoWritesAfter =
    "，文件中这些数值将缺失或与输入的不同（关闭时仍会提示保存）；\n选“取消”不保存。";
inline constexpr std::string_view kUnkeptYesWritesBefore = "。\n选“是”仍保存";
inline constexpr std::string_view kUnkeptYesWritesAfter =
    "，文件中这些数值将缺失或与输入的不同（关闭时仍会提示保存）；\n选“否”不保存。";
// The same choices on a road that ends the pile (closing, 新建, 打开): no
// later question comes.
inline constexpr std::string_view kUnkeptNoWritesAfterEnding =
    "，文件中这些数值将缺失或与输入的不同，本桩随即关闭，这些数值将丢失；\n选“取消”不保存。";
inline constexpr std::string_view kUnkeptYesWritesAfterEnding =
    "，文件中这些数值将缺失或与输入的不同，本桩随即关闭，这些数值将丢失；\n选“否”不保存。";
inline constexpr std::string_view kUnkeptNotSaved = "。\n文件未保存。";
// A range save over a raw data file, which then holds only the analysed
// range: "保存后“P01.CHT”中只保留截取选择的范围 0.00～15.00 m，…".
inline constexpr std::string_view kRangeSaveOverBefore = "保存后“";
inline constexpr std::string_view kRangeSaveOverRange = "”中只保留截取选择的范围 ";
inline constexpr std::string_view kRangeSaveOverTo = "～";
inline constexpr std::string_view kRangeSaveOverDeleted = " m，范围以外的测点将从该文件中删除";
// A save after which a section's highest written point is its last point
// in the file, which the statistics never count: the sections whose point
// leaves ("1-2、1-3"), then every section whose statistics change. Asked
// on its own ("保存后“P01.CHP”中" before it) or after kRangeSaveOverDeleted
// ("；" between).
inline constexpr std::string_view kTopLeavesStatisticsIn = "”中";
inline constexpr std::string_view kTopLeavesStatisticsAfterRange = "；";
inline constexpr std::string_view kTopLeavesStatistics =
    "剖面%s的截取范围顶端测点在保存的文件中成为剖面最后一点，不再参与统计，"
    "再次打开时剖面%s的统计结果随之改变";
inline constexpr std::string_view kSaveContinue = "。是否继续保存？";
// Around the pile's instrument model.
inline constexpr std::string_view kModelLostBefore = "仪器型号“";
inline constexpr std::string_view kModelLostAfter =
    "”太长，二进制数据文件中记不下，保存后文件中将不含仪器型号，"
    "再次打开时按打印设置中的仪器型号打印。是否继续保存？";
inline constexpr std::string_view kSaveResultTitle = "保存结果文件 ";
inline constexpr std::string_view kFilterSaveResult = "声波结果文件 (*.CHP)|*.CHP||";
inline constexpr std::string_view kSaveResultNameBad = "输入的文件名有误，保存失败！";
inline constexpr std::string_view kSaveResultError = "保存结果文件错误:";
inline constexpr std::string_view kCtpSaved = "保存CT图文件完成，是否在文件夹中显示该文件！";
inline constexpr std::string_view kCtpFailed = "保存CT图文件失败！";
// Single-wave files and wave pictures (doc_single_wave.cpp).
inline constexpr std::string_view kFilterSingleWave = "声波原始文件 (*.CHT)|*.CHT||";
inline constexpr std::string_view kSingleWaveReadTitle = "单波读取";
inline constexpr std::string_view kSingleWaveSaveTitle = "单波保存";
inline constexpr std::string_view kSingleWaveTooShort = "采样长度小于当前打开文件！";
inline constexpr std::string_view kSingleWaveOtherInterval = "采样频率与当前波形不一致，是否打开！";
inline constexpr std::string_view kSingleWaveMany = "文件中包含多个波形！";
inline constexpr std::string_view kSingleWaveNoWave = "该高度没有波形!";
// File merge (the "合并文件" dialog).
inline constexpr std::string_view kMergeOtherSamples = "请选择采样长度一致的文件！";
inline constexpr std::string_view kMergeOtherInterval = "请选择采样频率一致的文件！";
inline constexpr std::string_view kMergeOtherSpacing = "请选择移距一致的文件！";
inline constexpr std::string_view kMergeOtherFamily = "请选择文件类型一致的文件！";
inline constexpr std::string_view kMergeTubeCountBad = "管数错误！";
// %s: a file its readers read only in part, not loaded; what they could
// not read follows, one line each.
inline constexpr std::string_view kMergeFileReadInPart = "文件“%s”未能完整读取，不能合并：";
inline constexpr std::string_view kMergeNotMerged = "不并入";
inline constexpr std::string_view kMergeTransmitterAbove = "发射在上";
inline constexpr std::string_view kMergeTransmitterBelow = "发射在下";
inline constexpr std::string_view kFilterMergedCrossHole = "声波原始文件 (*.CHZ)|*.CHZ||";
inline constexpr std::string_view kFilterMergedCt = "声波原始文件 (*.CT)|*.CT||";
inline constexpr std::string_view kSingleWaveSaved = "单波保存完成，是否在文件夹中显示该文件！";
inline constexpr std::string_view kExportNeedsFile = "请打开文件后再导出BMP图片!";
inline constexpr std::string_view kExportTitle = "导出测点波形";
inline constexpr std::string_view kFilterBmp = "(*.bmp)|*.bmp||";
inline constexpr std::string_view kExportDone = "导出测点波形完成，是否在文件夹中显示该文件！";
// Tube-inclination correction (views/analysis_view_slope.cpp).
inline constexpr std::string_view kSlopeEndsSameDepth =
    "所选两个测点的深度相同，无法进行管斜修正，请向下拖动重新选择！";
inline constexpr std::string_view kSlopeLimitRange = "请输入范围为-999999~999999km/s的值！";
inline constexpr std::string_view kSlopeLimitOrder = "请输入最大值大于最小值的值！";
// Critical-value popup (dialogs/dialog_view_dlg_mid.cpp).
inline constexpr std::string_view kKeepOneSection = "选取的剖面数不能少于1个！";
// Wave and table pictures and their BMP files (drawing/bmp_out.cpp).
inline constexpr std::string_view kPointWaveEmpty = "该点数据为空";
inline constexpr std::string_view kMonoBmpFailed = "error!";
inline constexpr std::string_view kColorBmpFailed = "打开bmp文件失败";
// Wave editing, section and display commands (doc_wave_edit.cpp, doc_display.cpp).
inline constexpr std::string_view kFilterNeedsFile = "请先打开文件再进行滤波!";
inline constexpr std::string_view kOpenFileFirstFull = "请先打开文件！";
inline constexpr std::string_view kAnalyseNeedsFile = "请先打开文件后再分析";
inline constexpr std::string_view kNoPrintContent = "您未选择任何打印内容！";
// Automatic first-arrival picking of a section (doc_auto_pick.cpp).
inline constexpr std::string_view kAutoPickNeedsFile = "请先打开文件再自动判读!";
inline constexpr std::string_view kAutoPickNeedsWaveform = "请先切换到波列图模式，再自动判读!";
inline constexpr std::string_view kAutoPickRunning = "自动判读中...";
inline constexpr std::string_view kAutoPickDone = "自动判读完成";
inline constexpr std::string_view kSpeedCriticalNegative = "声速临界为负！";
// The section panel's edits and the depth-grid corrections
// (doc_section_edit.cpp, doc_depth_grid.cpp).
inline constexpr std::string_view kSpacingNotPositive = "修改失败，请输入大于零的数！";
inline constexpr std::string_view kSpacingBelowHeightDiff = "修改失败，请输入大于高差的数！";
inline constexpr std::string_view kAskSiblingSpacing = "是否修改该剖面的其它测面的跨距？";
inline constexpr std::string_view kSectionNameFormat =
    "输入格式错误！\n管号范围为：1~%d  \n例如：2-3！";
inline constexpr std::string_view kSectionNameFormatCt =
    "输入格式错误！\n管号范围为：1~%d  \n例如：2-3P,2-3X,3-2X！";
inline constexpr std::string_view kSectionTubeNumber =
    "输入管号错误！\n管号范围为：1~%d  \n例如：2-3！";
inline constexpr std::string_view kSectionTubeNumberCt =
    "输入管号错误！\n管号范围为：1~%d  \n例如：2-3P,2-3X,3-2X！";
inline constexpr std::string_view kDepthOutOfRange = "您输入的深度值超出了正常范围，请重新输入！";
inline constexpr std::string_view kSectionAllEmpty =
    "您设置的参数有误，造成某一剖面的所有节点的数据都为空，此次操作失败！";
inline constexpr std::string_view kLiftEmptyCountsDiffer =
    "%d-%d剖面与%d-%"
    "d剖面的空数据的测点数不等，不能进行“提升误差修正”！\n请将其它的剖面也一并检查一下。";
inline constexpr std::string_view kLiftTooFewPoints =
    "%d-%d剖面有波形的测点少于2个，不能进行“提升误差修正”！";
// "移距不能小于0.01m,操作" + '"' + the command's text + '"' + "无效!!!"
inline constexpr std::string_view kShiftTooSmallBefore = "移距不能小于0.01m,操作\"";
inline constexpr std::string_view kShiftTooSmallAfter = "\"无效!!!";
// The curve view's "移距调整" items, by the power of two 1..3.
inline constexpr std::string_view kShiftIncreaseTexts[3] = {"增大1倍", "增大2倍", "增大3倍"};
inline constexpr std::string_view kShiftDecreaseTexts[3] = {"缩小1倍", "缩小2倍", "缩小3倍"};
// The point table's clipboard and corrections (doc_point_table.cpp); "%d" is
// the number of points.
inline constexpr std::string_view kTableCopied = "成功复制%d项";
inline constexpr std::string_view kTablePasted = "粘贴成功%d项";
inline constexpr std::string_view kTableDeleted = "删除成功%d项";
inline constexpr std::string_view kTablePasteUndone = "粘贴撤销%d项";
inline constexpr std::string_view kManualCriticalNotBelowMean =
    "您手动设置的零界值不小于计算得到的均值，这样会引起修正功能无效！";

// --- analysis: standards, signal processing ---
// Thrown by CAlgorithm::MaxSelected when its working copy cannot be allocated.
inline constexpr std::string_view kAllocFailed = "分配内存失败！";

// --- office: Excel workbooks, the test ledger ---
inline constexpr std::string_view kExcelNewFileFailed = "新建Excel文件失败!";
inline constexpr std::string_view kExcelNewSheetFailed = "新建工作薄失败!";
inline constexpr std::string_view kExcelGetSheetFailed = "获取sheet失败!";
// Followed by the workbook's path.
inline constexpr std::string_view kExcelWriteFailed = "写入Excel文件失败：";
inline constexpr std::string_view kExcelOpenFailed = "Excel文件已写入，但无法用默认程序打开：";
inline constexpr std::string_view kLedgerSheetName = "基桩声波透射法检测台账记录表";
// Result files first; raw test files are taken too.
inline constexpr std::string_view kFilterLedger =
    "声波结果文件 (*.CHP;*.CHS)|*.CHP;*.CHS|声波原始文件 (*.CHT;*.CHZ;*.CT)|*.CHT;*.CHZ;*.CT||";
// A file of a many-file command that fails: "读取文件" + path + "错误:" + text.
inline constexpr std::string_view kReportReadFile = "读取文件";
inline constexpr std::string_view kReportReadError = "错误:";
// Why a report passes over a chosen file that is no result file.
inline constexpr std::string_view kReportNotResultFile = "不是声波结果文件（*.CHP、*.CHS）！";
// Said once a result or binary file is written in which a section's
// statistics failed (no value within the valid-velocity range, or the
// standard's iteration ran out of values): the file holds failure values
// for them, and no class of such a section stands. The reasons follow, one
// line each.
inline constexpr std::string_view kSavedWithoutStatistics =
    "文件已保存，但下列剖面没有统计结果，文件中保存的声速平均值、临界值是无效值，"
    "这些剖面不能评定桩身完整性类别：";
// A result file's section in output whose stored statistics are the
// standards' failure values (no mean velocity, no critical value): the save
// said it has none, so it was not judged, and no output judges it later.
// Named by its tubes.
inline constexpr std::string_view kSectionStoredWithoutStatistics =
    "剖面%s保存的统计结果无效（保存时参与统计的声速不足两个，没有声速平均值或临界值，"
    "如当时“设置声速的有效范围”所致），无法判定桩身完整性类别。请打开文件重新计算后保存。";
// Every chosen file failed: no report is written.
inline constexpr std::string_view kReportNoFileRead = "所选文件都未能读取，没有生成报告！";
// Word reports of many files: written into the data folder's "Word"
// folder and opened in the desktop's word processor.
inline constexpr std::string_view kWordOpenFailed = "Word文档已写入，但无法用默认程序打开：";
inline constexpr std::string_view kSummaryRefused =
    "输出《超声波法检测结果汇总表》失败！\n您选择广东规范时，不能输出该样式的表。您可以选择其它规范"
    "。";
// Information table 2 offers every file as well.
inline constexpr std::string_view kFilterDesignData =
    "声波原始文件 (*.CHP;*.CHS)|*.CHP;*.CHS|All Files (*.*)|*.*||";
inline constexpr std::string_view kPreliminaryNote = "注:检测结果以正式报告为准。\n";
inline constexpr std::string_view kInterimUnitLine = "\n\n\n\n\n\n\n\n检测单位：";
inline constexpr std::string_view kInterimSignatures =
    "施工单位：                                                监理(见证)：\n"
    "检测：                              复核：                  日期：    年   月   日";
// The tube-layout picture of the single-pile reports.
inline constexpr std::string_view kTubeLayoutTitle = "平面测管示意图";
inline constexpr std::string_view kNumberingDirectionWrong = "桩号方向设置值错误！";

// --- shell: start-up, main window, prompts, busy window ---
inline constexpr std::string_view kAskSaveModified = "数据已经修改，是否保存";
inline constexpr std::string_view kBusyText = "操作正在进行,请稍候……";
inline constexpr std::string_view kSectionBarTitle = "剖面信息栏";
inline constexpr std::string_view kOutputBarTitle = "分析输出信息栏";
inline constexpr std::string_view kTooFewOutputSections = "选取的剖面数不能少于1个！";
inline constexpr std::string_view kAboutCaption = "关于 TKZ声波透射分析软件";
inline constexpr std::string_view kPromptOpenTitle = "打开";
inline constexpr std::string_view kPromptSaveAsTitle = "另存为";
// File prompts, as "name|patterns|...||" lists.
inline constexpr std::string_view kFilterOpenAny =
    "声波原始文件 (*.CHT;*.CHZ;*.CT)|*.CHT;*.CHZ;*.CT|声波结果文件 (*.CHP;*.CHS)|*.CHP;*.CHS|"
    "All Files (*.*)|*.*||";
inline constexpr std::string_view kFilterCloseSave =
    "声波结果文件 (*.CHP)|*.CHP|All Files (*.*)|*.*||";
// The save prompt of the quick save, by instrument family: a CT pile
// ("TKZ-MWCT") offers *.CT, every other pile *.CHZ, both with *.CHP.
inline constexpr std::string_view kFilterSaveCt =
    "声波原始文件 (*.CT)|*.CT|声波结果文件 (*.CHP)|*.CHP|All Files (*.*)|*.*||";
inline constexpr std::string_view kFilterSaveCrossHole =
    "声波原始文件 (*.CHZ)|*.CHZ|声波结果文件 (*.CHP)|*.CHP|All Files (*.*)|*.*||";
// The status bar's idle text, also the first text of a newly opened pile.
inline constexpr std::string_view kStatusReady = "就绪";
// An error nobody caught: reported, never a silent end.
inline constexpr std::string_view kUnhandledError = "程序发生未处理的错误，即将退出：";
inline constexpr std::string_view kRegistered = "已注册桌面文件类型。";
inline constexpr std::string_view kUnregistered = "已删除桌面文件类型。";
inline constexpr std::string_view kRegisterFailed = "无法写入桌面文件类型：";
// A file of a kind no reader knows.
inline constexpr std::string_view kOpenKindUnknown = "无法识别的文件类型！";
// Wave-train frame commands: no update service and no help viewer here.
inline constexpr std::string_view kOnlineUpdateUnavailable = "本版本不提供在线升级。";
inline constexpr std::string_view kHelpUnavailable = "未找到帮助文档或无法打开它。";

// --- print: table heads, continuous printing, print settings dialogs ---
// The output form's number fields. A refusal names the field first:
// "设计桩径：请输入一个整数。".
inline constexpr std::string_view kFieldRefusalSeparator = "：";
// Closing the window, 新建 or 打开 while a field holds text it refuses:
// "“设计桩径”中的“abc”不是数字。" and the question; 是 drops the text and
// goes on, 否 goes back to the field.
inline constexpr std::string_view kFieldTextBefore = "“";
inline constexpr std::string_view kFieldTextMiddle = "”中的“";
inline constexpr std::string_view kFieldTextNotNumber = "”不是数字。";
inline constexpr std::string_view kFieldTextNotInteger = "”不是整数。";
inline constexpr std::string_view kFieldTextOutOfRange = "”超出了数值范围。";
inline constexpr std::string_view kFieldTextUnderMetreRange = "”不足20毫米，不是桩径。";
// A diameter under 20 mm: data files keep such a figure as metres.
inline constexpr std::string_view kEnterDiameterMillimetres =
    "桩径以毫米为单位，请输入不小于20的整数（未知时输入0）。";
inline constexpr std::string_view kAskDropFieldText =
    "\n是否放弃这次输入、恢复原值并继续？\n选“否”返回该栏修改。";
// "seldefhead.dat" could not be written (the heads stay in memory).
inline constexpr std::string_view kSaveHeadsFailed = "保存自定义表头文件seldefhead.dat失败！";
// Output refused: a user-defined head mode without a head, or a saved head
// that no longer exists (the print mode goes back to 0).
inline constexpr std::string_view kHeadModeWithoutHead =
    "您选择的是自定义表头模式，请先自定义一个表头!";
inline constexpr std::string_view kPrintModeInvalid = "您的打印模式选择的不对，请重新选择!";
// A user-defined head on the page: captions and values of different counts,
// and a layout row with a cell count outside 0..3.
inline constexpr std::string_view kHeadCountsDiffer = "系统错误1001!";
inline constexpr std::string_view kHeadRowCountBad = "表头的行号值不在有效范围内！";
inline constexpr std::string_view kHeadTooFewCells = "您表头包含的选项少于1，请重新勾选！";
inline constexpr std::string_view kHeadCaptionEmpty = "不能为空";
inline constexpr std::string_view kHeadDuplicate = "注意,您定义的表头里面有重复，您是否继续？";
// ';' ends an item of the heads file and ':' a caption, so neither may be saved.
inline constexpr std::string_view kHeadTextForbidden =
    "表头名称、项目和内容中不能含有“;”，项目中不能含有“:”，请修改！";
inline constexpr std::string_view kBatchNoneTicked = "未选中打印文件,请选择!!!";
inline constexpr std::string_view kBatchFolderTitle = "文件储存路径：";
// Continuous printing and the multi-pile reports: the open pile is copied
// away first and read back after.
inline constexpr std::string_view kBatchCopyFailed = "无法保存当前文件的临时副本，连续打印未进行！";
inline constexpr std::string_view kReportCopyFailed = "无法保存当前文件的临时副本，报告未输出！";
// Lead what opening a file of a continuous print says of it: %s the file,
// left out of the run, or printed (with what its reading passed over).
inline constexpr std::string_view kBatchFileSkipped = "文件“%s”未打印：";
inline constexpr std::string_view kBatchFilePrinted = "文件“%s”（已打印）：";
// A print into a PDF file that did not end well: the file keeps what it held.
inline constexpr std::string_view kPrintFileFailed = "写入PDF文件失败，文件未生成：%s";
// The same when the parts of a PDF drawn on several threads could not be
// written in the temporary folder (the folder first, then the file). Both
// are followed by the reason.
inline constexpr std::string_view kPrintPartsFailed =
    "写入PDF文件失败：临时文件夹“%s”无法写入，文件未生成：%s";
// A print on a printer whose queue the print system does not take it into
// (the queue's name is said): gone (deleted while the print dialog was
// open), refusing jobs, or not taken for another reason; and a job taken
// into a stopped queue, where it waits.
inline constexpr std::string_view kPrintQueueMissing =
    "打印机“%s”已不存在（可能已被删除），未打印。";
inline constexpr std::string_view kPrintQueueRejecting = "打印机“%s”目前拒绝接收打印任务，未打印。";
inline constexpr std::string_view kPrintJobNotTaken =
    "打印系统未接收发往打印机“%s”的打印任务，未打印。";
// The print system could not be reached once the job was handed over: it
// may have queued the job before it went, and print it when it is back.
inline constexpr std::string_view kPrintNotConfirmed =
    "无法确认打印任务是否已送达打印机“%s”：打印系统已无法连接。请在打印系统恢复后查看该打印机的"
    "打印队列，再决定是否重新打印。";
// The print dialog could offer no printer (the print system is not running
// or has none set up), only a PDF file: where it went.
inline constexpr std::string_view kPrintedToPdfWithoutPrinter =
    "没有可连接的打印机（打印系统未运行或未设置打印机），页面已打印到PDF文件“%s”。";
inline constexpr std::string_view kPrintQueueStopped =
    "打印机“%s”已暂停，打印任务在队列中等待，恢复该打印机后才会打印。";
inline constexpr std::string_view kPileCopyKept = "先前打开的文件未能恢复，其副本保留在：\n";
// The picture report and its enhanced-metafile pages.
inline constexpr std::string_view kPictureReportRunning = "正在输出图片报告……";
// A page that could not be written or put in place ends the report; the
// pages already made are dropped, and an earlier report of the name stays
// as it was.
inline constexpr std::string_view kPicturePageFailed = "图片报告未完成，无法写入：%s";
inline constexpr std::string_view kPictureReportDone =
    "图片报告输出完成，是否在文件夹中显示该文件！";
// Files of the pages' names that the report did not write (one a line): it
// asks once before pages replace them (OK replaces, Cancel ends the
// report), and keeps those past its last page instead of removing them.
inline constexpr std::string_view kPictureReplaceForeign =
    "以下文件与图片报告的页面同名，但不是图片报告输出的图片：\n%s\n是否用报告页面替换这些文件？";
// Entries of the pages' names that no page can replace (one a line): a
// folder, or a file the file system keeps from being removed. The report
// is refused before it writes anything.
inline constexpr std::string_view kPictureNamesTaken =
    "以下与图片报告页面同名的文件夹或文件无法替换，图片报告未输出：\n%s";
inline constexpr std::string_view kPictureForeignKept =
    "以下文件与图片报告的页面同名，但不是图片报告输出的图片，未作为多余页面删除：\n%s";
inline constexpr std::string_view kEmfExists =
    "文件名为%s\n的增强型图元文件已存在！\n是否需要删除重建?";
inline constexpr std::string_view kEmfExistsCaption = "提示";
inline constexpr std::string_view kEmfWriteFailed = "增强型图元文件写入失败！";
inline constexpr std::string_view kPictureFilterBmp = "(*.bmp)|*.bmp||";
inline constexpr std::string_view kPictureFilterEmf = "(*.emf)|*.emf||";
inline constexpr std::string_view kChooseSectionsPerPage = "请选择每页打印剖面数！";
inline constexpr std::string_view kTableRowsRange = "数表样式中每页行数宜在30~60行！";
inline constexpr std::string_view kChooseSectionsPerPageFirst =
    "请在“打印内容设置”选项中选择每页打印剖面数！";
inline constexpr std::string_view kSameCurves = "不可以选相同曲线";
inline constexpr std::string_view kFhWithPsd = "不可以同时选F-H曲线和PSD曲线";
inline constexpr std::string_view kStartPageRange = "超出1-1000范围,请重新输入!";
inline constexpr std::string_view kHeaderTooHigh = "页眉高度不可以大于上边距";
inline constexpr std::string_view kFooterTooHigh = "页脚高度不可以大于下边距";
inline constexpr std::string_view kTubeSymbolsBad = "管符类型设置值错误！";
inline constexpr std::string_view kDirectionBad = "桩号方向设置值错误！";

// --- wave-train editing: picks, the analysed range, copy and paste ---
inline constexpr std::string_view kCopyDone = "复制成功";
inline constexpr std::string_view kPasteDone = "粘贴成功";
inline constexpr std::string_view kPasteNothing = "请先复制或单波读取后再粘贴";
inline constexpr std::string_view kMarkerBeyondPile = "超出桩长";
inline constexpr std::string_view kRangeTooShort = "请确定区间的间隔点不少于10个";

// --- processing and range dialogs: captions and their validation texts ---
inline constexpr std::string_view kFilterCaption = "数字滤波";
inline constexpr std::string_view kHighPassRange = "高通范围为0.01-20kHz";
inline constexpr std::string_view kLowPassRange = "低通范围为2-500kHz";
inline constexpr std::string_view kHighPassAboveLowPass = "高通值必须小于低通值";
inline constexpr std::string_view kSpeedRangeCaption = "设置声速的有效范围";
inline constexpr std::string_view kSpeedMinRange = "最小声速范围为0.000-9.999km/s";
inline constexpr std::string_view kSpeedMinAboveMax = "最小声速必须小于最大声速";
inline constexpr std::string_view kSpeedMaxRange = "最大声速范围为0.000-9.999km/s";
inline constexpr std::string_view kSpeedMaxBelowMin = "最大声速必须大于最小声速";
inline constexpr std::string_view kAutoJudgeCaption = "自动判读设置";
// The expected frequency must be a positive number of kHz: 0 would leave
// the picker without a period to look for.
inline constexpr std::string_view kExpectedFrequencyInvalid = "主频必须是大于0的整数（kHz）！";
inline constexpr std::string_view kTimeCaption = "声时修正";
inline constexpr std::string_view kRangeCaption = "修改截取范围";
// printf format: the pile length in m.
inline constexpr std::string_view kRangeBeyondPileLength =
    "您输入的高度值超出桩长（0.00m~%.2fm）的范围！";
inline constexpr std::string_view kRangeBeyondBounds = "您输入的高度值超出了范围！";
inline constexpr std::string_view kRangeTooShortOrUpsideDown =
    "请确定区间的间隔点不少于10个，并且上滑块在下滑块之上";
// A number field whose text is not a number.
inline constexpr std::string_view kEnterInteger = "请输入一个整数。";
inline constexpr std::string_view kEnterNumber = "请输入一个数字。";
// A whole-number field whose number lies outside what it holds (printf: low, high).
inline constexpr std::string_view kEnterIntegerBetween = "请输入一个介于 %d 和 %d 之间的整数。";
// A number field whose number lies outside what it holds (the two ends as written).
inline constexpr std::string_view kEnterNumberBetween = "请输入一个介于 %s 和 %s 之间的数字。";

// The display settings "显示设置": the grey range of the image modes.
inline constexpr std::string_view kGreyRangeInvalid =
    "灰度范围不正确，最小值不能大于最大值，请检查";
inline constexpr std::string_view kGreyValueRange = "请输入一个介于 0 和 255 之间的整数。";
// The curve adjustment "曲线调整".
inline constexpr std::string_view kFreqPsdExclusive = "PSD曲线和主频—深度曲线只能选一个";

// --- upload: commands, per-file loading, worker, links ---
// Commands and the setup check (upload_commands.cpp, upload_loader.cpp).
inline constexpr std::string_view kUploadChooseTitle = "选择上传文件";
inline constexpr std::string_view kFilterUpload =
    "声波结果文件 (*.CHP)|*.CHP|声波原始文件 (*.CHT;*.CHZ;*.CT)|*.CHT;*.CHZ;*.CT||";
inline constexpr std::string_view kUploadNoneChosen = "您没有选择上传的文件！";
inline constexpr std::string_view kUploadNoneReadable = "您选择的文件都不能上传，请您重新选择！";
// "读取文件" + path + "错误:" + the reader's text (the setup check).
inline constexpr std::string_view kUploadCheckFailedBefore = "读取文件";
inline constexpr std::string_view kUploadCheckFailedAfter = "错误:";
inline constexpr std::string_view kUploadNoData = "无上传的数据，您需要添加上传文件！";
inline constexpr std::string_view kUploadAskStop = "是否停止数据的上传！";
inline constexpr std::string_view kUploadChooseSerialPort = "请先选择一个串口号";
inline constexpr std::string_view kUploadSerialOpenFailed = "打开串口失败";
inline constexpr std::string_view kUploadThreadFailed = "创建GPRS线程失败";
// Loading one file of the list: "读取文件“" + path + "”错误:" + text, the
// unknown-kind text with the path (kOpenUnknownPathBefore and After),
// "不能打开此类型的文件“" + path + "”！",
// and the serial-number question "文件“" + path + "”的流水号与…".
inline constexpr std::string_view kUploadReadFailedBefore = "读取文件“";
inline constexpr std::string_view kUploadReadFailedAfter = "”错误:";
inline constexpr std::string_view kUploadCannotOpenBefore = "不能打开此类型的文件“";
inline constexpr std::string_view kUploadCannotOpenAfter = "”！";
inline constexpr std::string_view kUploadSerialMismatchBefore = "文件“";
inline constexpr std::string_view kUploadSerialMismatchAfter =
    "”的流水号与您输入的不一致，是否上传该文件？";
// The worker: message boxes and status texts ("%s" the file name, "%d" tube
// numbers or packet numbers, "%.2f" depths and percentages).
inline constexpr std::string_view kUploadAboutToStart = "即将上传列表中的文件！";
inline constexpr std::string_view kUploadingFileBefore = "正在上传“";
inline constexpr std::string_view kUploadingFileAfter = "”文件！";
inline constexpr std::string_view kUploadHeadFailed = "发送包头失败！";
inline constexpr std::string_view kUploadTableFailed = "发送数据表数据包失败！";
inline constexpr std::string_view kUploadCriteriaFailed = "发送数据表判据和缺陷数据包失败！";
inline constexpr std::string_view kUploadWavesFailed = "发送波列数据包失败！";
inline constexpr std::string_view kUploadEndFailed = "发送结束包失败！";
inline constexpr std::string_view kUploadSendingHead = "正在发送文件头包，请稍等……";
inline constexpr std::string_view kUploadHeadPacketFailed = "发送文件头包%d失败，上传中止！";
inline constexpr std::string_view kUploadHeadPacketDone = "发送文件头包%d成功，继续发送数据包！";
inline constexpr std::string_view kUploadPaused = "上传暂停";
inline constexpr std::string_view kUploadPausedPicture = "上传暂停！";
inline constexpr std::string_view kUploadSendingRow =
    "正在发送%s文件数据表深度为%.2fm的数据包(已完成%.2f%%)，请稍等……";
inline constexpr std::string_view kUploadRowFailed =
    "%s文件数据表深度为%.2fm的数据包发送失败(还有%.2f%%未完成)，上传停止！";
inline constexpr std::string_view kUploadSendingCriteria =
    "正在发送%s文件判据数据包(已完成%.2f%%)，请稍等……";
inline constexpr std::string_view kUploadSendingDefects =
    "正在发送%s文件缺陷数据包(已完成%.2f%%)，请稍等……";
inline constexpr std::string_view kUploadCriteriaPacketFailed =
    "%s文件判据数据包发送失败(还有%.2f%%未完成)，上传停止！";
inline constexpr std::string_view kUploadDefectPacketFailed =
    "%s文件缺陷数据包发送失败(还有%.2f%%未完成)，上传停止！";
inline constexpr std::string_view kUploadSendingWave =
    "正在发送%s文件波列深度为%.2fm的数据包(已完成%.2f%%)，请稍等……";
inline constexpr std::string_view kUploadWaveFailed =
    "%s文件波列深度为%.2fm的数据包发送失败(还有%.2f%%未完成)，上传停止！";
inline constexpr std::string_view kUploadPictureDrawFailed = "剖面%d-%d的波列图绘制失败！";
inline constexpr std::string_view kUploadPictureMissing = "剖面%d-%d的波列图文件“%s”不存在！";
inline constexpr std::string_view kUploadPictureOpenFailed = "打开波列图文件文件失败 o_o ！";
inline constexpr std::string_view kUploadPictureEmpty = "打开的波列图文件为空！";
inline constexpr std::string_view kUploadSendingPicture =
    "正在发送%s文件剖面%d-%d波列图的数据包(已完成%.2f%%)，请稍等……";
inline constexpr std::string_view kUploadPictureFailed =
    "%s文件剖面%d-%d波列图的数据包发送失败(还有%.2f%%未完成)，上传停止！";
inline constexpr std::string_view kUploadSendingEnd = "正在发送结束包，请稍等……";
inline constexpr std::string_view kUploadEndPacketFailed = "发送结束包失败，上传中止！";
inline constexpr std::string_view kUploadEndDone = "发送结束包成功！";
// Follows kUploadEndDone when section pictures of the run were left out: their
// count and the name of each (kUploadPictureName), joined by kUploadListSeparator.
inline constexpr std::string_view kUploadPicturesLeftOut = "（%d个剖面图未能生成：%s）";
inline constexpr std::string_view kUploadPictureName = "%s %d-%d";
// Follows too when files of the run were left out (not regular files, kinds
// not read, files refused or read only in part): their count and names.
inline constexpr std::string_view kUploadFilesLeftOut = "（%d个文件未上传：%s）";
// Stands for kUploadEndDone when the run ended without sending a file.
inline constexpr std::string_view kUploadNothingSent = "上传结束，没有文件上传成功！";
inline constexpr std::string_view kUploadListSeparator = "、";
// A stop command halted the worker: it replaces the text of the packet under way.
inline constexpr std::string_view kUploadStoppedStatus = "上传已停止！";
inline constexpr std::string_view kUploadPictureFile = "Veltor_UploadSegImage.png";
// The TCP link's reports, written to the upload log (the program does not close).
inline constexpr std::string_view kTcpConnectFailed =
    "错误：连接服务器失败，程序即将关闭（回车）！";
inline constexpr std::string_view kTcpSendFailed = "send() failed: %d\n";
inline constexpr std::string_view kUploadLogFile = "upload.log";
// The settings dialog "设置GPRS参数": its refusals of a port or an address.
inline constexpr std::string_view kUploadPortNotInteger = "请输入一个整数。";
inline constexpr std::string_view kUploadPortRange = "请输入一个介于 1 和 65535 之间的整数。";
inline constexpr std::string_view kUploadAddressInvalid = "请输入有效的IP地址。";

// Word templates that reports are pasted into.
inline constexpr std::string_view kTemplateUnreadable = "Word模板文件无法读取或已损坏！";
inline constexpr std::string_view kTemplateBookmarkMissing = "Word模板中没有书签“%s”！";
inline constexpr std::string_view kTemplateBookmarkOutsideTable =
    "Word模板中的书签“%s”不在表格中！";
inline constexpr std::string_view kTemplateTableMissing = "Word模板中没有第%d个表格！";
inline constexpr std::string_view kTemplateRowMissing = "Word模板的第%d个表格中没有第%d行！";
inline constexpr std::string_view kTemplateCellMissing = "Word模板的第%d个表格第%d行中没有第%d格！";
inline constexpr std::string_view kTemplateCellsUnmerged =
    "Word模板的第%d个表格中的单元格不能按报告格式合并！";

// --- reports: many result files into one Word document ---
// Both cases of the extensions: a file dialog may match them exactly.
inline constexpr std::string_view kFilterReportFiles =
    "声波结果文件 (*.CHP;*.CHS;*.chp;*.chs)|*.CHP;*.CHS;*.chp;*.chs||";
// The shipped templates are Word documents (".docx") rather than ".dot"
// templates.
inline constexpr std::string_view kBlankTemplateName = "NULL_WORD.docx";
inline constexpr std::string_view kRegularTemplateName = "基桩超声波透射法检测报告(2012-12-5).docx";
inline constexpr std::string_view kHenanTemplateName =
    "基桩超声波透射法检测报告(河南格式)(2014-08-25).docx";
inline constexpr std::string_view kChongqingTemplateName =
    "基桩超声波透射法检测报告(重庆格式)(2014-11-14).docx";
inline constexpr std::string_view kRailTemplateName =
    "基桩超声波透射法检测报告(汐湾轨道)(2015-03-04).docx";
inline constexpr std::string_view kSichuanTemplateName =
    "基桩超声波透射法检测报告(四川公路格式)(2015-03-30).docx";
inline constexpr std::string_view kGuizhouTemplateName =
    "基桩超声波透射法检测报告(贵州报告格式)(2017-08-08).docx";
inline constexpr std::string_view kHengwanTemplateName =
    "基桩超声波透射法检测报告(衡湾高速格式)(2017-08-08).docx";
// The template reports ("贵州报告格式", "衡湾高速格式") check their template
// first, with ASCII parentheses, and say when no file was chosen.
inline constexpr std::string_view kPilesTemplateMissing = "没找到WORD文档模板(%s)!";
inline constexpr std::string_view kNoReportFilesChosen = "未选需要导出的文件!";
// "没找到WORD文档模板（" + template file name + "）！"
inline constexpr std::string_view kTemplateMissing = "没找到WORD文档模板（%s）！";
// "没找到“" + staged picture file + "”文件！"
inline constexpr std::string_view kPictureFileMissing = "没找到“%s”文件！";
inline constexpr std::string_view kTemplateDocumentFailed = "用模板创建报告文档时失败！";
// A template that lacks what its format fills: "Word模板“" + template file
// name + "”不合此报告格式，报告未写入：" + what it lacks.
inline constexpr std::string_view kReportTemplateUnfit =
    "Word模板“%s”不合此报告格式，报告未写入：%s";
inline constexpr std::string_view kReportWriteFailed = "写入Word报告失败：";
inline constexpr std::string_view kReportOpenFailed = "Word报告已写入，但无法用默认程序打开：";
inline constexpr std::string_view kAskCorrectTablePageBreaks =
    "    "
    "是否自动修正Word批量报告中表格的跨页显示，该过程\n非常的耗时，通过手动调整下页边距为0."
    "04厘米会快很多\n"
    "（调整步骤：Word菜单栏->页面布局->页面设置->页边距）！\n";
inline constexpr std::string_view kTestMethodText = "声波透射法";

// The upload: what is not a regular file, and a section picture left out.
// "文件“" + path + "”不是普通文件，不能上传！": a pipe, device or folder in the list.
inline constexpr std::string_view kUploadNotPlainBefore = "文件“";
inline constexpr std::string_view kUploadNotPlainAfter = "”不是普通文件，不能上传！";
// Follows the text that says why a section picture could not be had.
inline constexpr std::string_view kUploadPictureSkipped =
    "%s文件剖面%d-%d的波列图不上传，继续上传其余数据。";
// The settings file could not be read (damaged, another program's, not a
// file): "设置文件“" + path + "”…", and when it was moved aside
// "原文件已保留为“" + path + "”。".
inline constexpr std::string_view kSettingsUnreadableBefore = "设置文件“";
inline constexpr std::string_view kSettingsUnreadableAfter =
    "”已损坏或不是本程序的设置文件，不能读取，本次使用默认设置。";
inline constexpr std::string_view kSettingsKeptBefore = "原文件已保留为“";
inline constexpr std::string_view kSettingsKeptAfter = "”。";
// Follows when copies kept at earlier starts lie beside it ("veltor.ini.damaged",
// "veltor.ini.damaged-2", …).
inline constexpr std::string_view kSettingsEarlierKept = "此前保留的损坏设置文件均未改动。";
// A save of the settings file failed: its path and why (a kWriteReason
// text). Said once per run.
inline constexpr std::string_view kSettingsNotSaved =
    "设置不能保存到文件“%s”：%s。本次运行中更改的设置（包括打印设置）在退出后不会保留。";
// The data folder that would hold the settings file cannot be used.
inline constexpr std::string_view kSettingsFolderUnusable =
    "设置不能保存到文件夹“%s”：%s。本次运行中更改的设置（包括打印设置）在退出后不会保留。";
inline constexpr std::string_view kSettingsFolderIsFile = "同名的文件占据了它的位置";
inline constexpr std::string_view kSettingsFolderUnderFile = "路径中的“%s”是文件，不是文件夹";
inline constexpr std::string_view kSettingsFolderUnderReadOnly =
    "“%s”不允许写入，无法在其中创建文件夹";
inline constexpr std::string_view kSettingsFolderNotMade = "无法创建该文件夹";

}  // namespace msg
