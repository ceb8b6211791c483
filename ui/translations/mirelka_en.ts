<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="ja">
<context>
    <name>AnalysisWindow</name>
    <message>
        <source>測定データを開く</source>
        <translation>Open Measured Curve</translation>
    </message>
    <message>
        <source>測定データ (*.csv *.txt *.dat *.tsv);;すべてのファイル (*)</source>
        <translation>Measured curves (*.csv *.txt *.dat *.tsv);;All files (*)</translation>
    </message>
    <message>
        <source>格子探索</source>
        <translation>grid search</translation>
    </message>
    <message>
        <source>測定</source>
        <translation>measured</translation>
    </message>
    <message>
        <source>フィット</source>
        <translation>fit</translation>
    </message>
    <message>
        <source>フィットはセル 1 個の基準条件 (G 1000 W/m^2、Tcell = T、cells 1) で行います</source>
        <translation>A fit is made at one cell&apos;s reference conditions (G 1000 W/m^2, Tcell = T, cells 1)</translation>
    </message>
    <message>
        <source>Mirelka 解析</source>
        <translation>Mirelka Analysis</translation>
    </message>
    <message>
        <source>中止</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>セルのパラメータ</source>
        <translation>Cell parameters</translation>
    </message>
    <message>
        <source>動作条件</source>
        <translation>Operating conditions</translation>
    </message>
    <message>
        <source>セルを G と Tcell に移し (De Soto)、cells 個を直列にします</source>
        <translation>Moves the cell to G and Tcell (De Soto) and puts cells of them in series</translation>
    </message>
    <message>
        <source>比較</source>
        <translation>Compare</translation>
    </message>
    <message>
        <source>固定</source>
        <translation>Keep</translation>
    </message>
    <message>
        <source>今の曲線を比較用に残します</source>
        <translation>Keeps the present curve for comparison</translation>
    </message>
    <message>
        <source>全消去</source>
        <translation>Clear all</translation>
    </message>
    <message>
        <source>残した曲線をすべて消します</source>
        <translation>Removes every kept curve</translation>
    </message>
    <message>
        <source>格子探索の点と数値</source>
        <translation>Grid search points and figures</translation>
    </message>
    <message>
        <source>メイン画面と同じ 1 mV 格子の探索の点を重ね、その数値を並べます</source>
        <translation>Draws the points of the main window&apos;s 1 mV grid search over the curve and lists its figures beside the exact ones</translation>
    </message>
    <message>
        <source>電流を対数軸で (|I|)</source>
        <translation>Current on a logarithmic axis (|I|)</translation>
    </message>
    <message>
        <source>暗特性のように |I| を対数軸に描きます (暗特性の測定データで自動的に入ります)</source>
        <translation>Draws |I| on a logarithmic axis, as for a dark curve (turned on by itself for a dark measured curve)</translation>
    </message>
    <message>
        <source>I–V 特性</source>
        <translation>I–V characteristic</translation>
    </message>
    <message>
        <source>パラメータ掃引</source>
        <translation>Parameter study</translation>
    </message>
    <message>
        <source>条件 (IEC 61853-1)</source>
        <translation>Conditions (IEC 61853-1)</translation>
    </message>
    <message>
        <source>数値</source>
        <translation>Figures</translation>
    </message>
    <message>
        <source>測定データ</source>
        <translation>Measured curve</translation>
    </message>
    <message>
        <source>ファイル(&amp;F)</source>
        <translation>&amp;File</translation>
    </message>
    <message>
        <source>測定データを開く(&amp;O)...</source>
        <translation>&amp;Open Measured Curve...</translation>
    </message>
    <message>
        <source>図を保存(&amp;S)...</source>
        <translation>&amp;Save Plot...</translation>
    </message>
    <message>
        <source>曲線を CSV で書き出し(&amp;E)...</source>
        <translation>&amp;Export Curve as CSV...</translation>
    </message>
    <message>
        <source>閉じる(&amp;C)</source>
        <translation>&amp;Close</translation>
    </message>
    <message>
        <source>編集(&amp;E)</source>
        <translation>&amp;Edit</translation>
    </message>
    <message>
        <source>数値をコピー(&amp;C)</source>
        <translation>&amp;Copy Figures</translation>
    </message>
    <message>
        <source>曲線を固定(&amp;K)</source>
        <translation>&amp;Keep Curve</translation>
    </message>
    <message>
        <source>固定した曲線を全消去(&amp;L)</source>
        <translation>C&amp;lear Kept Curves</translation>
    </message>
    <message>
        <source>表示(&amp;V)</source>
        <translation>&amp;View</translation>
    </message>
    <message>
        <source>ズームを戻す(&amp;R)</source>
        <translation>&amp;Reset Zoom</translation>
    </message>
    <message>
        <source>%1 の &apos;%2&apos;</source>
        <translation>&apos;%2&apos; for %1</translation>
    </message>
    <message>
        <source>、</source>
        <comment>between the refused texts</comment>
        <translation>, </translation>
    </message>
    <message>
        <source> は数値ではないため、解析ウィンドウの値のままです</source>
        <translation>: not a number, so the analysis window keeps its value</translation>
    </message>
    <message>
        <source>今のパラメータには曲線がないため、固定できません</source>
        <translation>The present parameters have no curve to keep</translation>
    </message>
    <message>
        <source>図は .png か .svg の名前で保存します (&apos;%1&apos;)</source>
        <translation>A plot is saved under a name ending in .png or .svg (&apos;%1&apos;)</translation>
    </message>
    <message>
        <source>フィット中...</source>
        <translation>Fitting...</translation>
    </message>
    <message>
        <source>パラメータ掃引中...</source>
        <translation>Running the study...</translation>
    </message>
    <message>
        <source>フィットを中止しました</source>
        <translation>The fit was cancelled</translation>
    </message>
    <message>
        <source>フィットしました: RMSE %1 A (%2 点)</source>
        <translation>Fitted: RMSE %1 A (%2 points)</translation>
    </message>
    <message>
        <source>%1 / %2 セルを計算しました</source>
        <translation>%1 of %2 cells computed</translation>
    </message>
    <message>
        <source> (うち %1 セルは解けません)</source>
        <translation> (%1 of them without a solution)</translation>
    </message>
    <message>
        <source> — 中止しました</source>
        <translation> — cancelled</translation>
    </message>
    <message>
        <source>1 ダイオードのセルだけと比べます (Jo2 が 0 のとき)</source>
        <translation>compared only for a one-diode cell (Jo2 of 0)</translation>
    </message>
    <message>
        <source>セル 1 個のときだけ比べます</source>
        <translation>compared only for one cell</translation>
    </message>
    <message>
        <source>格子探索: </source>
        <translation>Grid search: </translation>
    </message>
    <message>
        <source>%1 (→ %2 W/m², %3 °C)</source>
        <translation>%1 (→ %2 W/m², %3 °C)</translation>
    </message>
    <message>
        <source>測定曲線の換算: </source>
        <translation>Measured curve translated: </translation>
    </message>
    <message>
        <source>1000 W/m^2 の温度係数: α(Isc) %1 %/K、β(Voc) %2 %/K、γ(Pmax) %3 %/K</source>
        <translation>Temperature coefficients at 1000 W/m^2: α(Isc) %1 %/K, β(Voc) %2 %/K, γ(Pmax) %3 %/K</translation>
    </message>
    <message>
        <source>パラメータ掃引はまだ実行されていません</source>
        <translation>No study has been run yet</translation>
    </message>
    <message>
        <source>現在と同じ</source>
        <translation>same as now</translation>
    </message>
    <message>
        <source>点数は 1 から %1 までです</source>
        <translation>The count runs from 1 to %1</translation>
    </message>
    <message>
        <source>範囲の両端は有限の数でなければなりません</source>
        <translation>Both ends of the range must be finite numbers</translation>
    </message>
    <message>
        <source>対数の範囲の両端は 0 より大きくなければなりません</source>
        <translation>Both ends of a logarithmic range must be greater than 0</translation>
    </message>
    <message>
        <source>図を保存</source>
        <translation>Save Plot</translation>
    </message>
    <message>
        <source>PNG 画像 (*.png);;SVG 画像 (*.svg)</source>
        <translation>PNG images (*.png);;SVG images (*.svg)</translation>
    </message>
    <message>
        <source>曲線を CSV で書き出し</source>
        <translation>Export Curve as CSV</translation>
    </message>
    <message>
        <source>CSV ファイル (*.csv)</source>
        <translation>CSV files (*.csv)</translation>
    </message>
    <message>
        <source>%1 の &apos;%2&apos; は数値ではないため、%3 のままです</source>
        <translation>&apos;%2&apos; for %1 is not a number, so %1 stays at %3</translation>
    </message>
    <message>
        <source>%1 (%2 W/m², %3 °C)</source>
        <translation>%1 (%2 W/m², %3 °C)</translation>
    </message>
    <message>
        <source>モジュール</source>
        <translation>Module</translation>
    </message>
    <message>
        <source>データシート(&amp;D)...</source>
        <translation>&amp;Datasheet...</translation>
    </message>
    <message>
        <source>データシートのデバイス: 直列 %1 セル、STC で Pmax %2 W</source>
        <translation>Device from the datasheet: %1 cells in series, Pmax %2 W at STC</translation>
    </message>
    <message>
        <source>影を開く</source>
        <translation>Open shade</translation>
    </message>
    <message>
        <source>影の CSV (*.csv);;すべてのファイル (*)</source>
        <translation>Shade CSV (*.csv);;All files (*)</translation>
    </message>
    <message>
        <source>モジュールの図を保存</source>
        <translation>Save module picture</translation>
    </message>
    <message>
        <source>影を保存</source>
        <translation>Save shade</translation>
    </message>
</context>
<context>
    <name>DatasheetDialog</name>
    <message>
        <source>データシート</source>
        <translation>Datasheet</translation>
    </message>
    <message>
        <source>データシートの値 (1000 W/m², 25 °C)</source>
        <translation>Datasheet values (1000 W/m², 25 °C)</translation>
    </message>
    <message>
        <source>省略可</source>
        <translation>optional</translation>
    </message>
    <message>
        <source>直列セル数</source>
        <translation>Cells in series</translation>
    </message>
    <message>
        <source>Isc の温度係数。省略すると alpha は 0.0005 1/K</source>
        <translation>Temperature coefficient of Isc; without it alpha is 0.0005 1/K</translation>
    </message>
    <message>
        <source>Voc の温度係数。省略すると n = 1 を5つ目の条件にします</source>
        <translation>Temperature coefficient of Voc; without it n = 1 is the fifth condition</translation>
    </message>
    <message>
        <source>モジュールの面積。省略するとセル面積 S は 1 cm²</source>
        <translation>The module&apos;s area; without it the cell area S is 1 cm²</translation>
    </message>
    <message>
        <source>バンドギャップ。省略するとシリコンの値</source>
        <translation>Band gap; without it silicon&apos;s</translation>
    </message>
    <message>
        <source>モジュール一覧 (CEC 形式)</source>
        <translation>Module list (CEC format)</translation>
    </message>
    <message>
        <source>参照...</source>
        <translation>Browse...</translation>
    </message>
    <message>
        <source>ファイル</source>
        <translation>File</translation>
    </message>
    <message>
        <source>モジュール名、またはそのモジュールだけが含む名前の一部</source>
        <translation>The module&apos;s name, or a part of it no other module has</translation>
    </message>
    <message>
        <source>値を読み込む</source>
        <translation>Read values</translation>
    </message>
    <message>
        <source>名前</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>探索</source>
        <translation>Search</translation>
    </message>
    <message>
        <source>パラメータに反映</source>
        <translation>Take the parameters</translation>
    </message>
    <message>
        <source>キャンセル</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>%1 がありません</source>
        <translation>%1 is missing</translation>
    </message>
    <message>
        <source>%1 の &apos;%2&apos; は数値ではありません</source>
        <translation>&apos;%2&apos; for %1 is not a number</translation>
    </message>
    <message>
        <source>&apos;%1&apos; という名前のモジュールはありません</source>
        <translation>No module is named &apos;%1&apos;</translation>
    </message>
    <message>
        <source>%1 個のモジュールが当てはまります: %2</source>
        <translation>%1 modules match: %2</translation>
    </message>
    <message>
        <source>%1 (%2) の値を読み込みました</source>
        <translation>Read the values of %1 (%2)</translation>
    </message>
    <message>
        <source>Imp は Isc より小さくなければなりません</source>
        <translation>Imp must be less than Isc</translation>
    </message>
    <message>
        <source>Vmp は Voc より小さくなければなりません</source>
        <translation>Vmp must be less than Voc</translation>
    </message>
    <message>
        <source>曲線因子が高すぎます。n = 0.5 のダイオードでも届きません</source>
        <translation>The fill factor is too high: not even a diode of n = 0.5 reaches it</translation>
    </message>
    <message>
        <source>Rs ≥ 0 でこのデータシートを再現するデバイスはありません</source>
        <translation>No device with Rs ≥ 0 reproduces this datasheet</translation>
    </message>
    <message>
        <source>Rsh &gt; 0 でこのデータシートを再現するデバイスはありません</source>
        <translation>No device with Rsh &gt; 0 reproduces this datasheet</translation>
    </message>
    <message>
        <source>%1 の値が範囲外です</source>
        <translation>The value of %1 is out of range</translation>
    </message>
    <message>
        <source>Jo %1 A/cm², Jph %2 A/cm², Rs %3 Ω, Rsh %4 Ω, n %5, S %6 cm², alpha %7 1/K</source>
        <translation>Jo %1 A/cm², Jph %2 A/cm², Rs %3 Ω, Rsh %4 Ω, n %5, S %6 cm², alpha %7 1/K</translation>
    </message>
    <message>
        <source>
beta_voc がないため n = 1 を5つ目の条件にしました</source>
        <translation>
Without beta_voc, n = 1 is the fifth condition</translation>
    </message>
    <message>
        <source>
beta_voc がなく、n = 1 では再現できないため最も近い n にしました</source>
        <translation>
Without beta_voc, and with no device at n = 1, the nearest n is taken</translation>
    </message>
    <message>
        <source>
Voc の温度係数は範囲内では満たせません。最も近い %1 V/K にしました</source>
        <translation>
The Voc temperature coefficient cannot be met within the bounds; the nearest, %1 V/K, is taken</translation>
    </message>
</context>
<context>
    <name>FieldToolTip</name>
    <message>
        <source>セルの面積</source>
        <translation>cell area</translation>
    </message>
    <message>
        <source>ダイオードの飽和電流密度</source>
        <translation>saturation current density of the diode</translation>
    </message>
    <message>
        <source>光電流密度</source>
        <translation>photocurrent density</translation>
    </message>
    <message>
        <source>直列抵抗</source>
        <translation>series resistance</translation>
    </message>
    <message>
        <source>並列抵抗 (シャント抵抗)</source>
        <translation>shunt resistance</translation>
    </message>
    <message>
        <source>ダイオードの理想係数</source>
        <translation>ideality factor of the diode</translation>
    </message>
    <message>
        <source>セルの温度 (基準条件)</source>
        <translation>cell temperature (reference conditions)</translation>
    </message>
    <message>
        <source>第 2 ダイオードの飽和電流密度 (0 なら第 2 ダイオードなし)</source>
        <translation>saturation current density of the second diode (0: no second diode)</translation>
    </message>
    <message>
        <source>第 2 ダイオードの理想係数</source>
        <translation>ideality factor of the second diode</translation>
    </message>
    <message>
        <source>照度</source>
        <translation>irradiance</translation>
    </message>
    <message>
        <source>動作時のセル温度 (T を変えると、別の値にするまで T に従います)</source>
        <translation>operating cell temperature (follows T until set to another value)</translation>
    </message>
    <message>
        <source>直列につないだ同じセルの数</source>
        <translation>identical cells in series</translation>
    </message>
    <message>
        <source>T でのバンドギャップ</source>
        <translation>band gap at T</translation>
    </message>
    <message>
        <source>バンドギャップの 1 K あたりの相対変化</source>
        <translation>band gap&apos;s relative change per kelvin</translation>
    </message>
    <message>
        <source>Jph の 1 K あたりの相対変化</source>
        <translation>Jph&apos;s relative change per kelvin</translation>
    </message>
</context>
<context>
    <name>FiguresPane</name>
    <message>
        <source>厳密解</source>
        <translation>exact</translation>
    </message>
    <message>
        <source>格子探索</source>
        <translation>grid search</translation>
    </message>
    <message>
        <source>単位</source>
        <translation>unit</translation>
    </message>
    <message>
        <source>標準不確かさ</source>
        <translation>standard uncertainty</translation>
    </message>
    <message>
        <source>決まらない</source>
        <translation>undetermined</translation>
    </message>
</context>
<context>
    <name>LibraryWarning</name>
    <message>
        <source>%1 はデータから定まる限界にあります: %1 の標準誤差は有界ではありません</source>
        <translation>%1 is at the edge of what the data can determine: the standard error of %1 is unbounded</translation>
    </message>
    <message>
        <source>%1 はデータから定まる限界にあります: 標準誤差が値の %2 です</source>
        <translation>%1 is at the edge of what the data can determine: its standard error is %2 of its value</translation>
    </message>
    <message>
        <source>%1 が境界 %2 にあります</source>
        <translation>%1 lies at its bound %2</translation>
    </message>
    <message>
        <source>%1 が %2 で、セル一枚の範囲 (%3 未満) を超えています: モジュールの曲線は直列のセル数を入れて当てはめます</source>
        <translation>%1 is %2, beyond a cell&apos;s (below %3): a module&apos;s curve is fitted with its cells in series</translation>
    </message>
    <message>
        <source>当てはめは収束しませんでした</source>
        <translation>The fit did not converge</translation>
    </message>
    <message>
        <source>測定電流の符号が変わりません。Voc は外挿です</source>
        <translation>The measured current never changes sign; Voc is extrapolated</translation>
    </message>
    <message>
        <source>大きな換算: 日射強度が %1 倍変わります (2 倍を超えます)</source>
        <translation>A large translation: the irradiance changes by a factor of %1 (more than 2)</translation>
    </message>
    <message>
        <source>大きな換算: 温度が %1 K 変わります (30 K を超えます)</source>
        <translation>A large translation: the temperature changes by %1 K (more than 30 K)</translation>
    </message>
    <message>
        <source>換算した曲線は開放電圧まで届きません</source>
        <translation>The translated curve stops short of open circuit</translation>
    </message>
</context>
<context>
    <name>MeasuredPanel</name>
    <message>
        <source>開く(&amp;O)...</source>
        <translation>&amp;Open...</translation>
    </message>
    <message>
        <source>フィット(&amp;F)</source>
        <translation>&amp;Fit</translation>
    </message>
    <message>
        <source>閉じる</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>不明</source>
        <translation>unknown</translation>
    </message>
    <message>
        <source>測定したときの照度とセル温度 (ファイルにあれば読み込みます)。曲線は動作条件へ移して描き (IEC 60891 の手順 4)、フィットはこの条件で行って基準条件に戻します。空欄は動作条件の値です (両方空欄なら動作条件で測ったものとみなします)</source>
        <translation>The irradiance and cell temperature the curve was measured at (read from the file when it names them). The curve is drawn moved to the operating conditions (IEC 60891 procedure 4); the fit is made at these conditions and moved back to the reference conditions. An empty field takes the operating conditions&apos; value (both empty: the curve was measured at the operating conditions)</translation>
    </message>
    <message>
        <source>1 ダイオード</source>
        <translation>one diode</translation>
    </message>
    <message>
        <source>2 ダイオード</source>
        <translation>two diodes</translation>
    </message>
    <message>
        <source>2 ダイオードは Jo2 と n2 もフィットします (n ≤ n2、どちらも 1 から 2)</source>
        <translation>Two diodes fit Jo2 and n2 too (n ≤ n2, both from 1 to 2)</translation>
    </message>
    <message>
        <source>暗特性</source>
        <translation>dark</translation>
    </message>
    <message>
        <source>光を当てずに測った曲線: Jph を 0 とし、電流を対数で比べます</source>
        <translation>A curve measured without light: Jph is held at 0 and the currents are compared as logarithms</translation>
    </message>
    <message>
        <source>値</source>
        <translation>value</translation>
    </message>
    <message>
        <source>標準誤差</source>
        <translation>standard error</translation>
    </message>
    <message>
        <source>最大残差 [A]</source>
        <translation>largest ΔI [A]</translation>
    </message>
    <message>
        <source>測定条件 G</source>
        <translation>Measured at G</translation>
    </message>
    <message>
        <source>モデル</source>
        <translation>Model</translation>
    </message>
    <message>
        <source>%1: %2 点、電流の向き %3</source>
        <translation>%1: %2 points, current sign %3</translation>
    </message>
    <message>
        <source>発電 (generated)</source>
        <translation>generated</translation>
    </message>
    <message>
        <source>モデル (model)</source>
        <translation>model</translation>
    </message>
    <message>
        <source>測定曲線のファイル (V と I の列) を開いてください。</source>
        <translation>Open a measured curve file (columns V and I).</translation>
    </message>
    <message>
        <source>固定</source>
        <translation>Keep</translation>
    </message>
    <message>
        <source>決まらない</source>
        <translation>undetermined</translation>
    </message>
    <message>
        <source>最適化は収束しませんでした。</source>
        <translation>The optimisation did not converge.</translation>
    </message>
    <message>
        <source>測定条件の %1 &apos;%2&apos; は数値ではありません</source>
        <translation>The measurement&apos;s %1 &apos;%2&apos; is not a number</translation>
    </message>
    <message>
        <source>%1。</source>
        <translation>%1.</translation>
    </message>
</context>
<context>
    <name>ModuleComputation</name>
    <message>
        <source>影なしとの差	%1 %
</source>
        <translation>Against unshaded	%1 %
</translation>
    </message>
    <message>
        <source>極大	V [V]	I [A]	P [W]
</source>
        <translation>Maximum	V [V]	I [A]	P [W]
</translation>
    </message>
    <message>
        <source>最大</source>
        <translation>global</translation>
    </message>
    <message>
        <source>Vf は 0 以上でなければなりません</source>
        <translation>Vf must be 0 or greater</translation>
    </message>
    <message>
        <source>a は 0 以上でなければなりません</source>
        <translation>a must be 0 or greater</translation>
    </message>
    <message>
        <source>Vbr は 0 より小さくなければなりません</source>
        <translation>Vbr must be below 0</translation>
    </message>
    <message>
        <source>m は 0 より大きくなければなりません</source>
        <translation>m must be greater than 0</translation>
    </message>
    <message>
        <source>サブストリングの大きさがセル数と合いません</source>
        <translation>The substring sizes do not add up to the cell count</translation>
    </message>
    <message>
        <source>影のファイルの %1 行目を読めません: %2</source>
        <translation>Cannot read line %1 of the shade file: %2</translation>
    </message>
    <message>
        <source>影のファイルを読めません: %1</source>
        <translation>Cannot read the shade file: %1</translation>
    </message>
</context>
<context>
    <name>ModulePage</name>
    <message>
        <source>60 セル</source>
        <translation>60 cells</translation>
    </message>
    <message>
        <source>72 セル</source>
        <translation>72 cells</translation>
    </message>
    <message>
        <source>96 セル</source>
        <translation>96 cells</translation>
    </message>
    <message>
        <source>120 ハーフセル</source>
        <translation>120 half cells</translation>
    </message>
    <message>
        <source>144 ハーフセル</source>
        <translation>144 half cells</translation>
    </message>
    <message>
        <source>1 セル</source>
        <translation>One cell</translation>
    </message>
    <message>
        <source>下端の 1 行</source>
        <translation>Lower edge</translation>
    </message>
    <message>
        <source>1 列</source>
        <translation>One column</translation>
    </message>
    <message>
        <source>斜めの影</source>
        <translation>Diagonal</translation>
    </message>
    <message>
        <source>中央のセル 1 個に影 (木の葉など)</source>
        <translation>Shade on the cell in the middle (a leaf)</translation>
    </message>
    <message>
        <source>下端のセル 1 行に影 (汚れ)</source>
        <translation>Shade on the row of cells along the lower edge (soiling)</translation>
    </message>
    <message>
        <source>中央の左の列に影 (柱など)</source>
        <translation>Shade on the column left of the middle (a pole)</translation>
    </message>
    <message>
        <source>左下の角に斜めの影 (煙突など)</source>
        <translation>A diagonal shadow over the lower left corner (a chimney)</translation>
    </message>
    <message>
        <source>モジュール</source>
        <translation>Module</translation>
    </message>
    <message>
        <source>その他 (cells の欄)</source>
        <translation>Other (the cells box)</translation>
    </message>
    <message>
        <source>セル数を動作条件の cells の欄に入れます</source>
        <translation>Puts the cell count into the cells box of the operating conditions</translation>
    </message>
    <message>
        <source>列 × 行 (ハーフセルは × 2)。直列の順は 1 列目を下へ、2 列目を上へ進みます</source>
        <translation>Columns × rows (× 2 for half cells). The series order runs down the first column and up the second</translation>
    </message>
    <message>
        <source>2 列ごと</source>
        <translation>a pair of columns each</translation>
    </message>
    <message>
        <source>バイパスダイオード 1 個ごとのサブストリング: 等分する数 (3)、または直列の順の大きさ (24,48,24)。空欄は 2 列ごと</source>
        <translation>The substrings, one bypass diode each: a count that splits the cells evenly (3), or their sizes in series order (24,48,24). Empty: a pair of columns each</translation>
    </message>
    <message>
        <source>消費電力</source>
        <translation>Dissipated power</translation>
    </message>
    <message>
        <source>電圧</source>
        <translation>Voltage</translation>
    </message>
    <message>
        <source>動作点でのセルの色: セルが消費する電力か、セルの電圧か</source>
        <translation>The cells&apos; colours at the operating point: the power each cell dissipates, or its voltage</translation>
    </message>
    <message>
        <source>配置</source>
        <translation>Layout</translation>
    </message>
    <message>
        <source>サブストリング</source>
        <translation>Substrings</translation>
    </message>
    <message>
        <source>色</source>
        <translation>Colours</translation>
    </message>
    <message>
        <source>バイパスダイオード</source>
        <translation>Bypass diodes</translation>
    </message>
    <message>
        <source>あり</source>
        <translation>Fitted</translation>
    </message>
    <message>
        <source>各サブストリングにバイパスダイオードを付けます</source>
        <translation>Bridges each substring with a bypass diode</translation>
    </message>
    <message>
        <source>理想ダイオードの順方向電圧: サブストリングの電圧は -Vf より下がりません</source>
        <translation>The ideal diode&apos;s forward voltage: a substring&apos;s voltage never falls below -Vf</translation>
    </message>
    <message>
        <source>逆方向降伏</source>
        <translation>Reverse breakdown</translation>
    </message>
    <message>
        <source>Bishop (1988) の降伏: シャント電流が a (1 - Vd/Vbr)^-m 倍だけ増えます</source>
        <translation>Breakdown after Bishop (1988): the shunt current grows by a (1 - Vd/Vbr)^-m times itself</translation>
    </message>
    <message>
        <source>降伏係数: 降伏に加わるシャント電流の割合 (0: 降伏なし)</source>
        <translation>Breakdown factor: the share of the shunt current in avalanche breakdown (0: none)</translation>
    </message>
    <message>
        <source>降伏電圧 (0 より下)</source>
        <translation>Breakdown voltage (below 0)</translation>
    </message>
    <message>
        <source>降伏の指数 (0 より大きい)</source>
        <translation>Breakdown exponent (above 0)</translation>
    </message>
    <message>
        <source>影</source>
        <translation>Shade</translation>
    </message>
    <message>
        <source>クリックでセルの光を 100、75、50、25、0 % と変えます。ドラッグした四角にはスライダーの光を置きます</source>
        <translation>A click steps a cell&apos;s light through 100, 75, 50, 25 and 0 %. A drag lays the slider&apos;s light over its rectangle</translation>
    </message>
    <message>
        <source>ドラッグとプリセットが残す光 (モジュールの G に対する %)</source>
        <translation>The light a drag or a preset leaves (% of the module&apos;s G)</translation>
    </message>
    <message>
        <source>光</source>
        <translation>Light</translation>
    </message>
    <message>
        <source>影を消去</source>
        <translation>Clear</translation>
    </message>
    <message>
        <source>すべてのセルをモジュールの G と Tcell に戻します</source>
        <translation>Puts every cell back to the module&apos;s G and Tcell</translation>
    </message>
    <message>
        <source>影を開く...</source>
        <translation>Open Shade...</translation>
    </message>
    <message>
        <source>mirelka-cli module --shade の CSV (string,module,cell,G[,Tcell]) を読みます</source>
        <translation>Reads a CSV file of mirelka-cli module --shade (string,module,cell,G[,Tcell])</translation>
    </message>
    <message>
        <source>影を保存...</source>
        <translation>Save Shade...</translation>
    </message>
    <message>
        <source>影を mirelka-cli module --shade の CSV で保存します</source>
        <translation>Saves the shade as a CSV file of mirelka-cli module --shade</translation>
    </message>
    <message>
        <source>配置 &apos;%1&apos; は 列 × 行 (× 2) ではありません</source>
        <translation>Layout &apos;%1&apos; is not columns × rows (× 2)</translation>
    </message>
    <message>
        <source>配置 %1 には %2 個のセルが入りません</source>
        <translation>Layout %1 does not hold %2 cells</translation>
    </message>
    <message>
        <source>配置 %1 では %2 個のセルのあとに空の列が残ります</source>
        <translation>Layout %1 leaves an empty column after %2 cells</translation>
    </message>
    <message>
        <source>サブストリング &apos;%1&apos; は 1 から %2 までの数か、大きさの並び (24,48,24) でなければなりません</source>
        <translation>Substrings &apos;%1&apos; must be a count from 1 to %2 or the sizes in series order (24,48,24)</translation>
    </message>
    <message>
        <source>サブストリング &apos;%1&apos; の &apos;%2&apos; は 1 以上の整数ではありません</source>
        <translation>Substrings &apos;%1&apos;: &apos;%2&apos; is not a whole number from 1</translation>
    </message>
    <message>
        <source>サブストリング %1 の合計 %2 がセル数 %3 と違います</source>
        <translation>Substrings %1 add up to %2, not to the %3 cells</translation>
    </message>
    <message>
        <source>セルの消費電力</source>
        <translation>Power each cell dissipates</translation>
    </message>
    <message>
        <source>セルの電圧</source>
        <translation>Voltage of each cell</translation>
    </message>
    <message>
        <source>数値をコピー</source>
        <translation>Copy figures</translation>
    </message>
    <message>
        <source>モジュールの特性値とすべての極大をテキストでコピーします</source>
        <translation>Copies the module&apos;s figures and every maximum as text</translation>
    </message>
    <message>
        <source>影なし</source>
        <translation>unshaded</translation>
    </message>
    <message>
        <source>影なしより %1 %</source>
        <translation>%1 % against unshaded</translation>
    </message>
    <message>
        <source>動作点</source>
        <translation>operating point</translation>
    </message>
    <message>
        <source>動作点 %1 V、%2 A: 最も熱いセルは %3 番 (%4 V、%5 W)</source>
        <translation>Operating point %1 V, %2 A: hottest cell %3 (%4 V, %5 W)</translation>
    </message>
    <message>
        <source>モジュールの曲線がまだありません</source>
        <translation>The module has no curve yet</translation>
    </message>
</context>
<context>
    <name>StudyPanel</name>
    <message>
        <source>対数目盛</source>
        <translation>logarithmic scale</translation>
    </message>
    <message>
        <source>実行(&amp;R)</source>
        <translation>&amp;Run</translation>
    </message>
    <message>
        <source>パラメータ</source>
        <translation>Parameter</translation>
    </message>
    <message>
        <source>開始</source>
        <translation>From</translation>
    </message>
    <message>
        <source>終了</source>
        <translation>To</translation>
    </message>
    <message>
        <source>点数</source>
        <translation>Count</translation>
    </message>
    <message>
        <source>数値</source>
        <translation>Figures</translation>
    </message>
</context>
<context>
    <name>WindowMessage</name>
    <message>
        <source>不正な浮動小数点数演算命令</source>
        <translation>invalid floating-point operation</translation>
    </message>
    <message>
        <source>0 による浮動小数点数除算</source>
        <translation>floating-point division by zero</translation>
    </message>
    <message>
        <source>浮動小数点数のオーバーフロー</source>
        <translation>floating-point overflow</translation>
    </message>
    <message>
        <source>%1 は有限の数でなければなりません</source>
        <translation>%1 must be a finite number</translation>
    </message>
    <message>
        <source>%1 は 0 以上でなければなりません</source>
        <translation>%1 must be 0 or greater</translation>
    </message>
    <message>
        <source>%1 は 0 より大きくなければなりません</source>
        <translation>%1 must be greater than 0</translation>
    </message>
    <message>
        <source>%1 は 0 より大きい有限の数でなければなりません</source>
        <translation>%1 must be a finite number greater than 0</translation>
    </message>
    <message>
        <source>%1 は 0 以上の有限の数でなければなりません</source>
        <translation>%1 must be a finite number, 0 or greater</translation>
    </message>
    <message>
        <source>%1 が double の範囲を超えます</source>
        <translation>%1 must be within the range of a double</translation>
    </message>
    <message>
        <source>%1 は 1 から 1000000 までの整数でなければなりません</source>
        <translation>%1 must be a whole number from 1 to 1000000</translation>
    </message>
    <message>
        <source>このセルの数値は double の範囲を超えます</source>
        <translation>the figures of this cell lie outside the range of a double</translation>
    </message>
    <message>
        <source>どの電圧でも電流が収束しませんでした</source>
        <translation>the current converged at no voltage</translation>
    </message>
    <message>
        <source>&apos;%1&apos; は浮動小数点数ではありません</source>
        <translation>&apos;%1&apos; is not a number</translation>
    </message>
    <message>
        <source>&apos;%1&apos; に書き込めません</source>
        <translation>Cannot write &apos;%1&apos;</translation>
    </message>
</context>
</TS>
