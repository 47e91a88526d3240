<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>quorvane</name>
    <message>
        <source>About quorvane</source>
        <translation>关于 quorvane</translation>
    </message>
    <message>
        <source>quorvane, Version %1</source>
        <translation>quorvane，版本 %1</translation>
    </message>
    <message>
        <source>SM9 标识密码工具 (GM/T 0044-2016)</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>OK</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>%1 个十六进制数字（%2 字节）</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>应为十六进制数字，第 %1 个字符不是。</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>要输入文本，请按框上方的“文本”。</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>十六进制数字应成对（每字节两个），实有 %1 个。</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>系统参数的建立出错。</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>“%1”中的密钥已加密，请输入它的口令：</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>“%1”中的密钥已加密，需要口令！</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>没有输入口令，密钥未打开。</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>无法打开“%1”中的密钥！</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>口令不对，或密钥文件已损坏。</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>读作 %1 时：%2</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>密文的加密模式与所选的不同！</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>DER 密文的 EnType 为 %1（%2），所选的加密模式是 %3。</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>此框为空，应为 PEM 文本，或 DER 或原始形式的十六进制。</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>此框为空</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>“%1”读作 0</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>应为 1 至 %1 的十进制字节数，%2。</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>此框为空。</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>应为 %1，实有 %2 个。</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>此框为空，应为 %1。</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>此框为空，应为十六进制数字，至少 1 字节。</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>“%1”所带的主公钥与“%2”不同！</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>密钥文件所带的主公钥，须与本页所用的主公钥相同。</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>对象（PEM 文本，或 DER、原始形式的十六进制）</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>主公钥（私钥写成 DER 或 PEM 时随之写入）</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>检查</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>结果</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>转换</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>对象</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>未设置对象！</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>主公钥</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>转换成功！</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>转换失败！</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>系统参数的建立出错</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>主私钥</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>签名主公钥</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>加密主公钥</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>签名私钥</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>加密私钥</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>密钥交换私钥</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>签名值</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>密文</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>封装</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>类型</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>自动</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>原始形式的字节不说明自己是什么时，在此选择</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>转换为</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>原始</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>口令</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>私钥写成 DER 或 PEM 时以此口令加密（PBKDF2-HMAC-SM3，SM4-CBC）</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>明文私钥</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>不设口令，把私钥以明文写成 PEM</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>保存结果…</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>PEM 存为文本，DER 存为其字节，原始形式存为十六进制文本</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>对象是加密的私钥，请输入它的口令：</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>对象是加密的私钥，没有输入口令。</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>主公钥：</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>只有私钥以口令加密：请清空口令。</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>原始形式无法加密：请选 DER 或 PEM，或清空口令。</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>私钥的 PEM 以口令加密：请输入口令，或勾选“明文私钥”。</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>保存：转换结果</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>确定</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>主公钥G1</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>主公钥G2</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>生成主密钥成功！</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>生成主密钥失败！</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>系统参数的建立或检验出错</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>用户ID</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>用户私钥hid01</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>用户私钥hid02</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>用户私钥hid03</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>未设置主私钥！</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>计算成功！</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>计算失败！</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>这个主私钥算不出此用户ID的私钥（t1 = 0），请换一个主私钥</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>替换已显示的主密钥？</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>新的主密钥对将替换框中的主私钥和主公钥；没有保存的主私钥从此丢失，用它算出的用户私钥也不再与新主公钥相配。</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>替换</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>临时私钥r</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>临时公钥R</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>对方用户ID</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>未设置主公钥！</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>执行成功！</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>执行失败！</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>预处理出错</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>己方临时私钥r</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>发起方临时公钥R（RA）</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>发起方用户ID（IDA）</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>响应方用户ID（IDB）</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>己方私钥（hid02）</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>响应方临时公钥R（RB）</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>协商密钥（SKAorSKB）</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>协商密钥长度（字节）</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>未设置协商密钥长度！</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>未设置临时私钥！</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>未设置RA！</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>未设置RB！</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>协商成功！</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>协商失败！</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>协商出错：私钥、r、RA、RB 或本方角色与对方不对应</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>发起方算出 SKA，响应方算出 SKB；协商成功时两者相同。</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>发起方：S1，须与响应方发来的 SB 相同；响应方：SB，发给发起方。</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>发起方：SA，发给响应方；响应方：S2，须与发起方发来的 SA 相同。</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>协商密钥长度应为 1 至 %1 字节，实为 %2（返回值 %3）。</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>输入</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>输出</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>加密成功！</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>加密失败！</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>加密出错</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>未设置用户私钥！</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>解密成功！</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>解密失败！</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>密文的校验值不符：私钥、用户ID或加密模式与加密时不同，或密文有改动</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>原文</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>签名成功！</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>签名失败！</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>签名出错</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>未设置签名值！</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>验证成功！</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>验证失败！</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>签名与主公钥、用户ID或原文不符，或签名有改动</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>密钥</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>封装成功！</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>封装失败！</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>封装出错</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>解封成功！</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>解封失败！</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>解封出错</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>先把“%1”保存为 %2（框上的“文件”→“保存到文件…”），再在同一文件夹中运行。</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>密钥已加密：sm9 从标准输入读口令，运行后输入口令并按回车。</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>已把 sm9 命令复制到剪贴板。</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>sm9 命令</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>再次复制</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>打开：</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>所有文件 (*);;PEM (*.pem);;十六进制文本 (*.hex *.txt)</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>无法读取文件！</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>：</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>来自 </source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>无法保存！</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>保存：</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>PEM (*.pem);;所有文件 (*)</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>十六进制文本 (*.hex);;所有文件 (*)</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>所有文件 (*)</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>无法写入文件！</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>复制命令</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>把做同样运算的 sm9 命令行（含此页现有的值）复制到剪贴板</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>本方角色</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>发起方</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>响应方</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>运算进度</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>取消</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>运算结果</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>以文本（UTF-8）显示</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>清除</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>从文件打开…</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>保存到文件…</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>，</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>，必填</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>文本</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>文本：</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>按下：以文本（UTF-8）输入和显示；弹起：十六进制</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>文件</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>文件：</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>从文件打开此框的值，或把它保存到文件</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>无法切换为文本！</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>这 %1 字节不是 UTF-8 文本，只能以十六进制显示。</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>〔%1 字节，%2；内容太长，不在此显示〕
前 %3 字节：%4
后 %3 字节：%5
用“文件”→“保存到文件…”保存，右键“清除”后可重新输入。</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>%1 字节（摘要）</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>框中是摘要，运算用的是全部 %1 字节</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>%1 字节</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>文本的 UTF-8 字节（十六进制）：</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>PEM 文本</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>PEM 文本：确定时读出其中的对象（加密的私钥会询问口令）</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>不是十六进制</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>，应为 %1</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>应为 </source>
        <translation type="unfinished" />
    </message>
    <message>
        <source> = 文本“%1”</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>这些十六进制数字作为 UTF-8 文本读作：</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>，不是可读文本</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>这些字节不是可读的 UTF-8 文本；要输入文本，请按“文本”。</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>，末尾有换行！</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>此用户ID以换行结束，换行也算作ID的字节；多半是粘贴时带入的。</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>输入已更改 · </source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>此结果是按之前的输入算出的；输入已更改，请再按“确定”。</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>加密模式：</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>结合KDF</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>基于KDF</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>（在窗口下方选择，双方须一致）</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>结果依次为 SKB、SB、S2</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>结果依次为 SKA、S1、SA</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>（返回值 -1）</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>输出缓冲区不够大（返回值 1）。</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>有输入无法解码：点不在曲线上，或长度不对（返回值 2）。</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>返回值 %1。</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>已取消。</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>运算的结果不写入。</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>。</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>来自“生成主密钥”页</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>来自“计算私钥”页（同一主密钥、此用户ID）</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>来自“加密”页的“输出”</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>来自“签名”页的“签名值”</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>来自“封装”页的“封装”</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>来自本方在“密钥交换预处理”页得到的 r</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>双方各自在“密钥交换预处理”页得到的 R</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>十进制字节数，1 至 64</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>文本或十六进制，按框上方的“文本”切换</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>“%1”（输入%2）：%3。</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>，可空</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>“%1”（输出）：按“确定”后写入。</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>同样的运算（复制命令）：</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>本页的说明</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>（输入已更改）</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>生成主密钥</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>计算私钥</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>加密</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>解密</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>签名</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>验证</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>解封</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>密钥交换预处理</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>密钥交换</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>格式转换</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>加密模式</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>基于KDF：C2 为明文与 KDF 密钥流逐字节异或（序列密码方式）</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>结合KDF：C2 为以 KDF 导出的 128 位密钥做 SM4-ECB 分组加密的明文（填充到 16 字节的整数倍）</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>运算过程</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>显示或隐藏上一次运算的过程（trace 各行）</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>自检</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>用标准中公布的示例和各算法的往返运算检查本程序</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>&amp;About quorvane...</source>
        <translation>关于 quorvane(&amp;A)…</translation>
    </message>
    <message>
        <source>复制</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>清空</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>关闭 quorvane？</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>各页的密钥、输入和结果都不保存，关闭后即丢失。</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>关闭</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>SM3 杂凑：GB/T 32905-2016 附录 A 的示例“abc”</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>SM3 杂凑：附录 A 的示例“abcd”重复 16 次</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>SM4 分组密码：GB/T 32907-2016 附录 A 的一个分组，加密再解密</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>SM4 分组密码：附录 A 的分组加密 1,000,000 次再解密</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>SM9 签名示例（GM/T 0044-2016）：由主私钥算出所载 Alice 的签名私钥</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>SM9 签名示例：所载签名验证通过，改动一位后不通过</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>SM9 密钥交换示例：Alice 以所载随机数得到所载协商密钥、SB 与 SA</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>SM9 密钥交换示例：Bob 以所载随机数得到所载协商密钥、SB 与 SA</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>SM9 密钥封装示例：Bob 由所载封装解出所载密钥</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>SM9 加密示例（基于KDF）：Bob 解密所载密文，得到原文</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>SM9 加密示例（结合KDF，SM4）：Bob 解密所载密文，得到原文</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>系统参数的双线性对 e(P1, P2) 等于其已知值</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>生成主密钥，计算 Alice 与 Bob 的用户私钥</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>签名与验证；改动原文后验证不通过</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>加密与解密（基于KDF）；改动密文后解密失败</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>加密与解密（结合KDF，SM4）；改动密文后解密失败</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>密钥封装与解封，两边得到同一密钥</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>密钥交换：发起方与响应方得到同一协商密钥，确认值一致</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>通过</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>失败</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>内容</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>正在运行…</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>全部 %1 项通过。</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>%1 项中 %2 项失败。</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>%1格式错误！</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>密钥交换</source>
        <comment>the label of the role selector</comment>
        <translation type="unfinished" />
    </message>
    <message>
        <source>一致性测试</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>导出 sm9_api.h 接口的共享库（.so）</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>可选：测试向量目录（默认使用内置的测试向量）</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>选择…</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>开始测试</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>保存 JSON 报告…</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>全部结果</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>全部文件</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>全部标志</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>标志</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>期望</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>实际</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>判定</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>说明</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>共享库:</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>向量目录:</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>筛选:</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>选择共享库</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>共享库 (*.so *.so.*);;所有文件 (*)</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>选择测试向量目录</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>无法加载共享库：</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>无法读取测试向量：</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>正在测试…</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>无法运行：</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>保存 JSON 报告</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>无法写入 </source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>一致性测试…</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>文件在读取时变短了</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>密文文件太短：不足 96 字节。</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>DER 密文的 EnType 为 %1，与所选的加密模式不同。</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>框中是大值的摘要；右键“清除”后可重新输入。</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>没有选择保存结果的文件。</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>已写入 %1</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>%1 / %2 MB</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>文件看来是 PEM 或十六进制文本；这样大的密文文件须为原始形式（C1‖C3‖C2）或 DER。</source>
        <translation type="unfinished" />
    </message>
</context>
</TS>
